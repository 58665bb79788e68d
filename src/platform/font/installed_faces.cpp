/*
 * Finds font files for a family name or a script by querying fontconfig. Each question goes
 * through Config first, which loads the configuration once and leaves it in config_ for the calls
 * that follow. Family questions list exact names, while the script question takes a best match.
 * File and index are copied out before the fontconfig objects are released. The const questions
 * write mutable members without a lock, so calls on one object must not overlap.
 */
#include "platform/font/installed_faces.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/font/face_aliases.h"

namespace platform {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Only the properties named in the object set are filled in the listed patterns. A caller that
// needs another one, such as the character set, must add it here.
FontSetPtr ListFamily(FcConfig* config, std::string_view family) {
  PatternPtr pattern(FcPatternCreate());
  // Fontconfig reads up to a terminating zero, which a string_view need not have.
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, static_cast<char*>(nullptr)));
  return FontSetPtr(FcFontList(config, pattern.get(), objects.get()));
}

int IntOf(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

std::optional<FaceSource> SourceOf(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  FaceSource source;
  source.path = reinterpret_cast<const char*>(file);
  // For example 0x20001 becomes 1, the face number within the file.
  source.index = IntOf(pattern, FC_INDEX, 0) & 0xFFFF;  // the upper bits name variable-font instances
  return source;
}

// How far a listed face is from a regular, upright face of normal width.
int DistanceFromRegular(FcPattern* pattern) {
  // A property the pattern lacks counts as regular. A bold upright face (200 against 80) scores
  // 120 and an italic of regular weight 1000, so upright wins over slanted here; a width of 75
  // adds 250.
  const int weight = IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  const int slant = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN);
  const int width = IntOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  return std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0) +
         std::abs(width - FC_WIDTH_NORMAL) * 10;
}

bool HasCharacter(FcPattern* pattern, char32_t c) {
  FcCharSet* charset = nullptr;
  return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch && FcCharSetHasChar(charset, c);
}

}  // namespace

InstalledFaces::~InstalledFaces() {
  if (config_) FcConfigDestroy(config_);
}

FcConfig* InstalledFaces::Config() const {
  if (!loaded_) {
    // Set before the attempt, so a failed load is not tried again; later questions still raise the
    // memory flag.
    loaded_ = true;
    config_ = FcInitLoadConfigAndFonts();
  }
  if (!config_) failedForMemory_ = true;
  return config_;
}

bool InstalledFaces::HasFamily(std::string_view family) const {
  if (family.empty() || !Config()) return false;
  const FontSetPtr set = ListFamily(config_, family);
  if (!set) failedForMemory_ = true;
  return set && set->nfont > 0;
}

std::optional<FaceSource> InstalledFaces::FindFamily(std::string_view family) const {
  if (family.empty() || !Config()) return std::nullopt;
  const FontSetPtr set = ListFamily(config_, family);
  if (!set) {
    failedForMemory_ = true;
    return std::nullopt;
  }
  FcPattern* best = nullptr;
  int bestDistance = 0;
  for (int i = 0; i < set->nfont; ++i) {
    const int distance = DistanceFromRegular(set->fonts[i]);
    // The strict comparison keeps the first listed of equally distant faces.
    if (!best || distance < bestDistance) best = set->fonts[i], bestDistance = distance;
  }
  return best ? SourceOf(best) : std::nullopt;
}

std::optional<FaceSource> InstalledFaces::MatchScript(FontScript script, FaceStyle style) const {
  if (!Config()) return std::nullopt;
  std::string query = style == FaceStyle::Serif ? "serif" : style == FaceStyle::Mono ? "monospace" : "sans-serif";
  const std::string_view language = ScriptLanguage(script);
  if (!language.empty()) query += ":lang=" + std::string(language);
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str())));
  if (!pattern) {
    failedForMemory_ = true;
    return std::nullopt;
  }
  // FcFontMatch expects both substitutions to have been made, the configuration's rules before the
  // defaults.
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
  if (!match && result == FcResultOutOfMemory) failedForMemory_ = true;
  // A best match comes back even when no face covers the language, so the sample character
  // decides.
  if (!match || !HasCharacter(match.get(), ScriptSampleCharacter(script))) return std::nullopt;
  return SourceOf(match.get());
}

}  // namespace platform
