#include "platform/font/font_system.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "platform/encoding/unicode.h"
#include "platform/files/file_stream.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// What a glyph left unrendered because the program is to end lays out as:
// nothing, taking no room. It is never cached.
const RenderedGlyph kUnrendered{};

// Pixels from the line's top to the baseline: the face's ascender share of
// its whole height, so that a line of the font's size holds its glyphs.
int AscentOf(const LoadedFace& face, int size) {
  const FT_Face f = face.get();
  const double ascender = f->ascender, descender = f->descender;
  if (ascender <= 0 || ascender - descender <= 0) return size * 4 / 5;
  return static_cast<int>(std::lround(size * ascender / (ascender - descender)));
}

}  // namespace

FontSystem::FontSystem(HandleRegistry& handles, size_t glyphCacheBytes, int glyphWorkers)
    : handles_(handles),
      privateFonts_(library_),
      resolver_(installed_, privateFonts_),
      faces_(library_),
      glyphRenderer_(library_),
      glyphs_(glyphCacheBytes),
      glyphWorkers_(glyphWorkers) {}

FontSystem::~FontSystem() {
  for (const auto& [handle, font] : fonts_) handles_.Forget(handle);
}

bool FontSystem::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return false;
}

bool FontSystem::RegisterPrivateFont(std::string_view fileName, FontFileOpener opener) {
  std::string error;
  return privateFonts_.Register(fileName, std::move(opener), error) || Fail(error);
}

bool FontSystem::RegisterPrivateFont(std::string_view fileName, std::vector<uint8_t> bytes) {
  std::shared_ptr<const FileStream> file = FileStream::FromMemory(std::move(bytes));
  return RegisterPrivateFont(fileName, [file](std::string&) { return file; });
}

bool FontSystem::RegisterPrivateFontFile(const std::filesystem::path& path) {
  return RegisterPrivateFont(path.string(), [path](std::string& error) -> std::shared_ptr<const FileStream> {
    std::string reason;
    std::shared_ptr<const FileStream> file = FileStream::OpenOnDisk(path, reason);
    if (!file) error = path.string() + ": " + reason;
    return file;
  });
}

void FontSystem::SetDefaultFontSize(int size) { defaultSize_ = std::clamp(size, 1, kMaxFontSize); }

void FontSystem::SetDefaultFontThickness(int thickness) {
  defaultThickness_ = std::clamp(thickness, 0, kMaxFontThickness);
}

int FontSystem::DefaultFont() {
  const Font* font = FindFont(defaultFont_);
  if (font && font->info.spec.face == defaultFace_ && font->info.spec.size == defaultSize_ &&
      font->info.spec.thickness == defaultThickness_ && font->info.spec.type == defaultType_) {
    return defaultFont_;
  }
  if (font) DeleteFont(defaultFont_);
  FontSpec spec;
  spec.face = defaultFace_;
  spec.size = defaultSize_;
  spec.thickness = defaultThickness_;
  spec.type = defaultType_;
  spec.outlineWidth = IsOutlined(defaultType_) ? 1 : 0;
  defaultFont_ = CreateFont(spec);
  return defaultFont_;
}

namespace {

// FreeType tells a face it could not open for want of memory as a file of
// a format it does not know (each of its drivers failed): an installed face
// that cannot be opened while there is not even room for its file's bytes
// failed for want of memory.
bool NoRoomForFaceFile(const FaceSource& source) {
  if (source.path.empty()) return false;
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(source.path, error);
  if (error || size == 0 || size > (uintmax_t{1} << 32)) return false;
  // Asked of the system itself: an allocation no one uses may be left out
  // by the compiler.
  void* room = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (room == MAP_FAILED) return errno == ENOMEM;
  munmap(room, static_cast<size_t>(size));
  return false;
}

}  // namespace

int FontSystem::CreateFont(const FontSpec& wanted) {
  FontSpec spec = wanted;
  spec.size = std::clamp(spec.size, 1, kMaxFontSize);
  spec.thickness = std::clamp(spec.thickness, 0, kMaxFontThickness);
  spec.outlineWidth = IsOutlined(spec.type) ? std::clamp(spec.outlineWidth, 0, kMaxOutlineWidth) : 0;
  (void)installed_.TakeFailedForMemory();
  const std::optional<ResolvedFace> resolved = resolver_.Resolve(spec.face, spec.script, defaultFace_);
  lastFailedForMemory_ = installed_.TakeFailedForMemory();
  if (!resolved) {
    Fail(lastFailedForMemory_ ? "no face for \"" + spec.face + "\": fontconfig could not get the memory it needed"
                              : "no installed face can stand in for \"" + spec.face + "\"");
    return -1;
  }
  lastFailedForMemory_ = false;
  std::string error;
  const uint32_t faceId = faces_.Open(resolved->source, error);
  if (faceId == 0) {
    lastFailedForMemory_ = error == kFontOutOfMemory || NoRoomForFaceFile(resolved->source);
    Fail("the face \"" + resolved->family + "\" (" + resolved->source.path.string() + ") cannot be opened: " + error);
    return -1;
  }
  Font font;
  font.info.spec = spec;
  font.info.family = resolved->family;
  font.info.origin = resolved->origin;
  font.info.ascent = AscentOf(*faces_.Find(faceId), spec.size);
  font.faceId = faceId;
  font.style = {spec.size, spec.thickness, spec.outlineWidth, IsAntialiased(spec.type)};
  const int handle = handles_.Allocate(*this);
  fonts_.emplace(handle, std::move(font));
  return handle;
}

bool FontSystem::DeleteFont(int font) {
  if (!fonts_.count(font)) return false;
  return handles_.Release(font);
}

void FontSystem::ReleaseHandle(int font) {
  fonts_.erase(font);
  if (font == defaultFont_) defaultFont_ = -1;
}

void FontSystem::DeleteAllFonts() {
  for (const auto& [handle, font] : fonts_) handles_.Forget(handle);
  fonts_.clear();
  defaultFont_ = -1;
}

const FontInfo* FontSystem::Info(int font) const {
  const Font* found = FindFont(font);
  return found ? &found->info : nullptr;
}

const FontSystem::Font* FontSystem::FindFont(int font) const {
  const auto it = fonts_.find(font);
  return it == fonts_.end() ? nullptr : &it->second;
}

uint32_t FontSystem::FallbackFace() {
  if (!fallbackLooked_) {
    fallbackLooked_ = true;
    if (const auto resolved = resolver_.Resolve("", FontScript::Any, "")) {
      std::string error;
      fallbackFace_ = faces_.Open(resolved->source, error);
    }
  }
  return fallbackFace_;
}

uint32_t FontSystem::FaceFor(const Font& font, char32_t codePoint) {
  // A character the face lacks comes from a face that covers every CJK
  // script and Latin, as the system would substitute it.
  if (!faces_.Find(font.faceId)->HasCharacter(codePoint)) {
    const uint32_t fallbackId = FallbackFace();
    const LoadedFace* fallback = faces_.Find(fallbackId);
    if (fallback && fallback->HasCharacter(codePoint)) return fallbackId;
  }
  return font.faceId;
}

const RenderedGlyph& FontSystem::Glyph(const Font& font, char32_t codePoint) {
  const GlyphKey key{font.faceId, font.style, codePoint};
  if (const RenderedGlyph* cached = glyphs_.Find(key)) return *cached;
  // A termination signal stops the rendering of new glyphs: the string is
  // laid out with those it has, and the frame ends soon.
  if (StopBeforeStep(StoppableWork::GlyphRender)) return kUnrendered;
  return glyphs_.Insert(key, glyphRenderer_.Render(*faces_.Find(FaceFor(font, codePoint)), codePoint, font.style));
}

GlyphLookup FontSystem::LookupFor(StringGlyphs& string) {
  return [this, &string](char32_t c) -> const RenderedGlyph& {
    if (const RenderedGlyph* cached = glyphs_.Find({string.font.faceId, string.font.style, c})) return *cached;
    if (!string.newRendered) {
      string.newRendered = true;
      RenderNewGlyphs(string.font, string.text);
    }
    return Glyph(string.font, c);
  };
}

void FontSystem::RenderNewGlyphs(const Font& font, std::string_view text) {
  // Without workers, glyphs are rendered one by one as they are looked up.
  if (glyphWorkers_.WorkerCount() == 0) return;
  newGlyphs_.clear();
  newCodePoints_.clear();
  ForEachLaidOutCharacter(text, [&](char32_t c) {
    if (glyphs_.Find({font.faceId, font.style, c}) || !newCodePoints_.insert(c).second) return;
    const uint32_t faceId = FaceFor(font, c);
    newGlyphs_.push_back({faceId, faces_.Find(faceId), c, {}, false});
  });
  glyphWorkers_.Render(newGlyphs_, font.style, glyphRenderer_);
  // Jobs a termination signal left unrendered stay out of the cache.
  for (GlyphJob& job : newGlyphs_) {
    if (job.rendered) glyphs_.Insert({font.faceId, font.style, job.codePoint}, std::move(job.glyph));
  }
  newGlyphs_.clear();
}

size_t FontSystem::CharacterByteLength(std::string_view text, size_t position) {
  return DecodeUtf8At(text, position).length;
}

}  // namespace platform
