/*
 * Lays out a line of text as placed glyphs and paints it. LayOutText looks up each character,
 * places it at the running advance and grows the ink rectangle; PaintRun later blends those glyphs
 * at an origin on the baseline. TextAdvance adds up the same advances without storing anything.
 */
#include "platform/font/text_run.h"

#include <algorithm>

#include "platform/encoding/unicode.h"
#include "platform/font/coverage_blend.h"

namespace platform {
namespace {

// Right and bottom are exclusive: pen 10, left -1 and width 8 cover x from 9 up to 17.
PixelRect InkOf(const GlyphBitmap& bitmap, int penX) {
  if (bitmap.empty()) return {};
  return {penX + bitmap.left, bitmap.top, penX + bitmap.left + bitmap.width, bitmap.top + bitmap.height};
}

}  // namespace

void LayOutText(std::string_view utf8, const GlyphLookup& lookup, TextRun& run) {
  run.glyphs.clear();
  run.advance = 0;
  run.ink = {};
  ForEachLaidOutCharacter(utf8, [&](char32_t c) {
    const RenderedGlyph& glyph = lookup(c);
    // The run keeps a pointer, so the glyph the lookup returns must stay in place until the run is
    // painted.
    run.glyphs.push_back({&glyph, run.advance});
    run.ink = run.ink.Union(InkOf(glyph.body, run.advance)).Union(InkOf(glyph.outline, run.advance));
    run.advance += glyph.advance;
  });
}

int TextAdvance(std::string_view utf8, const GlyphLookup& lookup) {
  int advance = 0;
  ForEachLaidOutCharacter(utf8, [&](char32_t c) { advance += lookup(c).advance; });
  return advance;
}

void PaintRun(const TextRun& run, const Surface& target, int originX, int originY, uint32_t colour,
              uint32_t outlineColour) {
  const CoveragePainter outlinePainter(outlineColour), bodyPainter(colour);
  // All outlines go down before any body, or a glyph's outline would cover the edge of its left
  // neighbour.
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& outline = placed.glyph->outline;
    if (!outline.empty()) {
      outlinePainter.Paint(outline, target, originX + placed.penX + outline.left, originY + outline.top);
    }
  }
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& body = placed.glyph->body;
    if (!body.empty()) bodyPainter.Paint(body, target, originX + placed.penX + body.left, originY + body.top);
  }
}

}  // namespace platform
