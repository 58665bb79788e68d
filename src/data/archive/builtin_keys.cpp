/*
 * Finds, reads and checks the file of built-in keys, and derives the key texts of archive variants
 * from it. LoadProgramBuiltinKeys picks the file, LoadBuiltinKeys reads it whole, and
 * ParseBuiltinKeys accepts it only when all four settings are present. The resulting BuiltinKeys
 * is then passed to ArchiveKeyTextForVariant, which derives a text or falls back to the one from
 * the list file.
 */
#include "data/archive/builtin_keys.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/archive/archive_key.h"
#include "data/archive/crc32.h"
#include "platform/system/process.h"

namespace archive {

namespace {

// Dropping "\r" lets files with Windows line ends parse; a text of blanks alone becomes empty.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsPrintableAscii(std::string_view text) {
  for (const char c : text) {
    // Bytes above 0x7F are refused whether char is signed or not: as negative numbers they fail
    // the first test, as positive ones the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

// MissingBuiltinKeysText names places[0] and places[1] with their roles, so the order and number
// of entries here must match its wording. For "/usr/bin" the second is
// "/usr/share/vizu/vizu-keys.conf"; the ".." is resolved in the text alone, without following
// links.
std::vector<std::filesystem::path> BuiltinKeysPlaces(const std::filesystem::path& programFolder) {
  const std::string name(kBuiltinKeysFileName);
  // An installed program (PREFIX/bin) finds its files in PREFIX/share/vizu.
  return {programFolder / name, (programFolder / ".." / "share" / "vizu" / name).lexically_normal()};
}

namespace {

std::optional<std::filesystem::path> FirstPlaceHoldingTheFile(const std::filesystem::path& programFolder) {
  std::error_code error;
  for (const std::filesystem::path& place : BuiltinKeysPlaces(programFolder)) {
    // The overload with an error code reports a failed lookup there instead of throwing.
    if (std::filesystem::exists(place, error)) return place;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path BuiltinKeysFile() {
  const std::string programFolder = platform::ProgramFolder();
  return FirstPlaceHoldingTheFile(programFolder).value_or(BuiltinKeysPlaces(programFolder).front());
}

std::string MissingBuiltinKeysText(const std::filesystem::path& programFolder) {
  const std::vector<std::filesystem::path> places = BuiltinKeysPlaces(programFolder);
  return "no " + std::string(kBuiltinKeysFileName) +
         " (the file of built-in keys) was found: the program looks for it beside itself, at " + places[0].string() +
         " (where a build puts it), then at " + places[1].string() + " (where the install puts it)";
}

std::optional<BuiltinKeys> ParseBuiltinKeys(std::string_view text, std::string& error) {
  BuiltinKeys keys;
  // Slot 0 stands for the padding and slots 1 to 3 for variants 10 to 12, the order kNames repeats
  // below. Variant 11 thus marks seen[2] while its secret goes to variantSecrets[1].
  std::array<bool, 4> seen{};
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    // Without a final newline, find gives npos and the minimum turns it into the text's end; start
    // then passes the end and the loop stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and "#" lines are skipped, so that errors give the line's number
    // in the file.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits the line, so a value may contain more of them: "variant10 = a=b"
    // gives the value "a=b".
    const size_t equals = line.find('=');
    const std::string where = "built-in keys, line " + std::to_string(lineNumber);
    if (equals == std::string_view::npos) {
      // The line is not quoted, since it may hold a value, and values must stay out of error
      // texts.
      error = where + ": no \"=\"";
      return std::nullopt;
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (value.empty() || !IsPrintableAscii(value)) {
      error = where + ": the value must be printable ASCII and not empty";
      return std::nullopt;
    }
    if (name == "padding") {
      if (value.size() != kPaddingTextLength) {
        error = where + ": the padding text must have 8 characters";
        return std::nullopt;
      }
      // A repeated name is no error: the last line wins, here and for the secrets.
      keys.paddingText = std::string(value);
      seen[0] = true;
      continue;
    }
    bool known = false;
    for (int variant = 10; variant <= 12; ++variant) {
      if (name != "variant" + std::to_string(variant)) continue;
      if (value.size() > kMaxVariantSecretLength) {
        error = where + ": a variant secret may have at most 54 characters";
        return std::nullopt;
      }
      keys.variantSecrets[static_cast<size_t>(variant - 10)] = std::string(value);
      seen[static_cast<size_t>(variant - 9)] = true;
      known = true;
    }
    if (!known) {
      error = where + ": unknown name \"" + std::string(name) + "\"";
      return std::nullopt;
    }
  }
  static constexpr const char* kNames[] = {"padding", "variant10", "variant11", "variant12"};
  // Only the first missing name is reported, in the order of kNames.
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i]) {
      error = std::string("built-in keys: \"") + kNames[i] + "\" is missing";
      return std::nullopt;
    }
  }
  return keys;
}

std::optional<BuiltinKeys> LoadBuiltinKeys(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the built-in keys from " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, and the parser then refuses it because the padding is
  // missing.
  text << in.rdbuf();
  std::optional<BuiltinKeys> keys = ParseBuiltinKeys(text.str(), error);
  if (!keys) error = file.string() + ": " + error;
  return keys;
}

std::optional<BuiltinKeys> LoadProgramBuiltinKeys(const std::filesystem::path& file, std::string& error) {
  // A file named by the caller is the only one tried: if it fails, the program's own places are
  // not searched.
  if (!file.empty()) return LoadBuiltinKeys(file, error);
  const std::string programFolder = platform::ProgramFolder();
  const std::optional<std::filesystem::path> found = FirstPlaceHoldingTheFile(programFolder);
  if (!found) {
    error = MissingBuiltinKeysText(programFolder);
    return std::nullopt;
  }
  return LoadBuiltinKeys(*found, error);
}

bool VariantDerivesKey(int variant) { return variant >= 10 && variant <= 12; }

std::string DeriveVariantKeyText(int variant, const BuiltinKeys& keys) {
  if (!VariantDerivesKey(variant)) return {};
  const std::string& secret = keys.variantSecrets[static_cast<size_t>(variant - 10)];
  // The CRC covers the secret and the number with no "." between them; the "." appears only in the
  // finished text.
  const std::string source = secret + std::to_string(variant);
  const uint32_t crc = Crc32({reinterpret_cast<const uint8_t*>(source.data()), source.size()});
  char digits[9];
  // Leading zeros are kept, so a CRC of 0x1a2b becomes "00001a2b"; the ninth char is for the
  // terminating zero.
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(crc));
  // A secret within the parser's limit is never cut here; the cut matters only for a BuiltinKeys
  // filled in some other way.
  return (secret + "." + digits).substr(0, kMaxKeyTextBytes);
}

std::string ArchiveKeyTextForVariant(int variant, std::string_view listKeyText, const BuiltinKeys& keys) {
  if (VariantDerivesKey(variant)) return DeriveVariantKeyText(variant, keys);
  // An empty list text stays empty here; putting the padding text in its place is left to
  // EffectiveKeyText.
  return std::string(listKeyText.substr(0, kMaxKeyTextBytes));
}

}  // namespace archive
