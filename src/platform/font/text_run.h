#pragma once
// A line of text laid out: each character's glyph at its pen position, the
// total advance and the area the glyphs cover. Laid out from the pen's start
// on the baseline; the text has no line breaks (control characters take no
// room and show nothing).
#include <functional>
#include <string_view>
#include <vector>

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
