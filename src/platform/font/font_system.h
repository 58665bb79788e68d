#pragma once
// The kit's fonts: font handles in the shared handle numbering, the faces
// they stand for, the game's private fonts, a glyph cache, and the width
// and drawing of UTF-8 strings onto the renderer's images.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/font/face_resolver.h"
#include "platform/font/face_store.h"
#include "platform/font/font_types.h"
#include "platform/font/glyph_cache.h"
#include "platform/font/glyph_renderer.h"
#include "platform/font/glyph_workers.h"
#include "platform/font/installed_faces.h"
#include "platform/font/loaded_face.h"
#include "platform/font/private_fonts.h"
#include "platform/font/text_run.h"
#include "platform/handles/handle_registry.h"

namespace platform {

class Renderer;

// What a font handle stands for, as made.
struct FontInfo {
  FontSpec spec;
  std::string family;  // the family actually used
  FaceOrigin origin = FaceOrigin::Installed;
  int ascent = 0;      // pixels from the top of the line to the baseline
};

class FontSystem final : public HandleOwner {
 public:
  // `glyphWorkers` threads help the calling thread render the new glyphs of
  // a string; 0 renders them all on the calling thread.
  explicit FontSystem(HandleRegistry& handles, size_t glyphCacheBytes = GlyphCache::kDefaultBudgetBytes,
                      int glyphWorkers = GlyphWorkers::ForThisMachine());
  ~FontSystem() override;
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // --- Faces.
  // An exact family among the installed faces and the registered private
  // fonts. Windows faces that games ask for are not installed here.
  bool IsFaceInstalled(std::string_view face) const { return resolver_.IsInstalled(face); }
  // A font file of the game, for this process, read through the stream
  // `opener` opens (see PrivateFonts); false with LastError().
  bool RegisterPrivateFont(std::string_view fileName, FontFileOpener opener);
  // The same, for a font file whose bytes are in memory or on disk at `path`.
  bool RegisterPrivateFont(std::string_view fileName, std::vector<uint8_t> bytes);
  bool RegisterPrivateFontFile(const std::filesystem::path& path);
  bool RemovePrivateFont(std::string_view fileName) { return privateFonts_.Remove(fileName); }
  void RemoveAllPrivateFonts() { privateFonts_.RemoveAll(); }

  // --- Defaults for the shell's own text.
  void SetDefaultFontSize(int size);
  void SetDefaultFontThickness(int thickness);
  // Antialiased until set; an outlined type is outlined 1 pixel wide.
  void SetDefaultFontType(FontType type) { defaultType_ = type; }
  // The face that stands in for faces that resolve to nothing.
  void SetDefaultFace(std::string face) { defaultFace_ = std::move(face); }
  int DefaultFontSize() const { return defaultSize_; }
  int DefaultFontThickness() const { return defaultThickness_; }
  FontType DefaultFontType() const { return defaultType_; }
  const std::string& DefaultFace() const { return defaultFace_; }
  // A handle of the default face, size, thickness and type; made when first
  // asked for after a default changed. -1 when no face can be opened.
  int DefaultFont();

  // --- Font handles. -1 with LastError() when no face can be opened at all.
  int CreateFont(const FontSpec& spec);
  bool DeleteFont(int font);
  void DeleteAllFonts();
  size_t FontCount() const { return fonts_.size(); }
  const FontInfo* Info(int font) const;

  // --- Strings (UTF-8). Colours are 0xRRGGBB; the outline colour is used by
  // the outlined types only. Width is the sum of the advances; -1 for an
  // unknown handle. Draws go onto the renderer's draw target through its
  // draw state (blend, brightness, mask); the text's line top-left is at
  // (x, y), the outline included.
  int StringWidth(int font, std::string_view text);
  bool DrawString(Renderer& renderer, int x, int y, std::string_view text, uint32_t colour, int font,
                  uint32_t outlineColour = 0);
  // Stretched by (scaleX, scaleY) from the top-left corner.
  bool DrawStringScaled(Renderer& renderer, double x, double y, double scaleX, double scaleY, std::string_view text,
                        uint32_t colour, int font, uint32_t outlineColour = 0);
  // The line's own point (pivotX, pivotY) lands at (x, y); the text is
  // scaled about it and turned by `angle` radians, clockwise on screen.
  bool DrawStringRotated(Renderer& renderer, double x, double y, double pivotX, double pivotY, double scaleX,
                         double scaleY, double angle, std::string_view text, uint32_t colour, int font,
                         uint32_t outlineColour = 0);

  // The byte length of the UTF-8 character at `position` (1 for a malformed
  // byte, 0 at or past the end).
  static size_t CharacterByteLength(std::string_view text, size_t position);

  size_t CachedGlyphCount() const { return glyphs_.Count(); }
  const GlyphCache& Glyphs() const { return glyphs_; }
  const std::string& LastError() const { return lastError_; }
  // Whether the last CreateFont that gave -1 failed for want of memory
  // (FreeType's or fontconfig's own requests), not for a face missing.
  bool LastFailedForMemory() const { return lastFailedForMemory_; }

  void ReleaseHandle(int font) override;

 private:
  struct Font {
    FontInfo info;
    uint32_t faceId = 0;
    GlyphStyle style;
  };

  const Font* FindFont(int font) const;
  const RenderedGlyph& Glyph(const Font& font, char32_t codePoint);
  // The number of the face a character is drawn from: the font's, or the
  // fallback face for a character the font's face lacks.
  uint32_t FaceFor(const Font& font, char32_t codePoint);
  // A string being laid out, and whether its new glyphs were rendered yet.
  struct StringGlyphs {
    const Font& font;
    std::string_view text;
    bool newRendered = false;
  };
  // The glyph lookup for laying out a string: at the first glyph the cache
  // lacks, every new glyph of the string is rendered at once, shared among
  // the glyph workers. Small enough for GlyphLookup to hold without
  // allocating, as warm strings look glyphs up many times a frame.
  GlyphLookup LookupFor(StringGlyphs& string);
  // Renders the glyphs of `text` the cache lacks and caches them in the
  // order the text first uses them, as looking them up one by one would.
  void RenderNewGlyphs(const Font& font, std::string_view text);
  // Lays the text out into run_; false for an unknown font.
  bool LayOut(int font, std::string_view text, const Font*& laidOut);
  // The face for characters the font's face lacks; 0 when there is none.
  uint32_t FallbackFace();
  // Paints run_ into the scratch image and returns it (-1 on failure), with
  // the ink's position relative to the line's top-left in (inkX, inkY).
  int PaintToScratch(Renderer& renderer, const Font& font, uint32_t colour, uint32_t outlineColour, int& inkX,
                     int& inkY);
  // Lays out and paints `text`, then hands `draw` a view of just its ink
  // (handle, ink position, ink size); the view is released after the call.
  // True for an empty text, which draws nothing.
  bool DrawInk(Renderer& renderer, std::string_view text, uint32_t colour, int font, uint32_t outlineColour,
               const std::function<bool(int view, int inkX, int inkY, int width, int height)>& draw);
  bool Fail(std::string reason);

  HandleRegistry& handles_;
  FreeTypeLibrary library_;
  InstalledFaces installed_;
  PrivateFonts privateFonts_;
  FaceResolver resolver_;
  FaceStore faces_;
  GlyphRenderer glyphRenderer_;
  GlyphCache glyphs_;
  GlyphWorkers glyphWorkers_;
  // The new glyphs of the string being laid out; kept for their memory.
  std::vector<GlyphJob> newGlyphs_;
  std::unordered_set<char32_t> newCodePoints_;
  std::unordered_map<int, Font> fonts_;
  std::string defaultFace_;
  int defaultSize_ = 16;
  int defaultThickness_ = kRegularThickness;
  FontType defaultType_ = FontType::Antialiased;
  int defaultFont_ = -1;
  uint32_t fallbackFace_ = 0;
  bool fallbackLooked_ = false;
  TextRun run_;
  // The image strings are painted into before a draw that the fast path
  // cannot take; it belongs to scratchOwner_.
  Renderer* scratchOwner_ = nullptr;
  int scratchImage_ = -1;
  const uint32_t* scratchPixels_ = nullptr;
  std::string lastError_;
  bool lastFailedForMemory_ = false;
};

}  // namespace platform
