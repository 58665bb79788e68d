#include "platform/font/text_run.h"

#include <algorithm>

#include "platform/encoding/unicode.h"
#include "platform/font/coverage_blend.h"

namespace platform {
namespace {

bool TakesNoRoom(char32_t c) { return c < 0x20 || c == 0x7F; }

PixelRect InkOf(const GlyphBitmap& bitmap, int penX) {
  if (bitmap.empty()) return {};
  return {penX + bitmap.left, bitmap.top, penX + bitmap.left + bitmap.width, bitmap.top + bitmap.height};
}

}  // namespace

void LayOutText(std::string_view utf8, const GlyphLookup& lookup, TextRun& run) {
  run.glyphs.clear();
  run.advance = 0;
  run.ink = {};
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, at);
    at += std::max<size_t>(step.length, 1);
    if (TakesNoRoom(step.codePoint)) continue;
    const RenderedGlyph& glyph = lookup(step.codePoint);
    run.glyphs.push_back({&glyph, run.advance});
    run.ink = run.ink.Union(InkOf(glyph.body, run.advance)).Union(InkOf(glyph.outline, run.advance));
    run.advance += glyph.advance;
  }
}

int TextAdvance(std::string_view utf8, const GlyphLookup& lookup) {
  int advance = 0;
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, at);
    at += std::max<size_t>(step.length, 1);
    if (!TakesNoRoom(step.codePoint)) advance += lookup(step.codePoint).advance;
  }
  return advance;
}

void PaintRun(const TextRun& run, const Surface& target, int originX, int originY, uint32_t colour,
              uint32_t outlineColour) {
  const CoveragePainter outlinePainter(outlineColour), bodyPainter(colour);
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
