#pragma once
// A line of text laid out: each character's glyph at its pen position, the
// total advance and the area the glyphs cover. Laid out from the pen's start
// on the baseline; the text has no line breaks (control characters take no
// room and show nothing).
#include <functional>
#include <string_view>
#include <vector>

#include "platform/encoding/unicode.h"
#include "platform/font/rendered_glyph.h"
#include "platform/render/surface.h"

namespace platform {

struct PlacedGlyph {
  const RenderedGlyph* glyph = nullptr;
  int penX = 0;
};

struct TextRun {
  std::vector<PlacedGlyph> glyphs;
  int advance = 0;
  PixelRect ink;  // relative to the pen's start, outlines included; empty for blank text
};

// The glyph of a character; the pointer must stay valid while the run is used.
using GlyphLookup = std::function<const RenderedGlyph&(char32_t)>;

// Control characters take no room and show nothing.
inline bool TakesRoom(char32_t c) { return c >= 0x20 && c != 0x7F; }

// Calls `visit` with each character of UTF-8 text that is laid out, in
// order, skipping those that take no room; malformed bytes come as U+FFFD.
template <typename Visit>
void ForEachLaidOutCharacter(std::string_view utf8, Visit visit) {
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, at);
    at += step.length > 0 ? step.length : 1;
    if (TakesRoom(step.codePoint)) visit(step.codePoint);
  }
}

// Lays out UTF-8 text; malformed bytes show as U+FFFD.
void LayOutText(std::string_view utf8, const GlyphLookup& lookup, TextRun& run);

// The total advance alone, without keeping the glyphs.
int TextAdvance(std::string_view utf8, const GlyphLookup& lookup);

// Paints the run onto `target` with the pen's start on the baseline at
// (originX, originY): first every outline in `outlineColour`, then every
// glyph in `colour` above them, so that no outline covers a neighbouring
// glyph. Colours are 0xRRGGBB; coverage blends over what is there. Clipped
// to the target.
void PaintRun(const TextRun& run, const Surface& target, int originX, int originY, uint32_t colour,
              uint32_t outlineColour);

}  // namespace platform
