#include "platform/font/text_run.h"

#include <algorithm>

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

bool TakesNoRoom(char32_t c) { return c < 0x20 || c == 0x7F; }

PixelRect InkOf(const GlyphBitmap& bitmap, int penX) {
  if (bitmap.empty()) return {};
  return {penX + bitmap.left, bitmap.top, penX + bitmap.left + bitmap.width, bitmap.top + bitmap.height};
}

// Blends one glyph bitmap of an opaque colour over the target.
void PaintBitmap(const GlyphBitmap& bitmap, const Surface& target, int x0, int y0, uint32_t rgb) {
  const PixelRect area = PixelRect{x0, y0, x0 + bitmap.width, y0 + bitmap.height}.Intersect(
      {0, 0, target.width, target.height});
  if (area.empty()) return;
  const uint32_t opaque = 0xFF000000u | (rgb & 0xFFFFFFu);
  const uint32_t redBlue = rgb & 0xFF00FFu, green = rgb & 0x00FF00u;
  for (int y = area.top; y < area.bottom; ++y) {
    const uint8_t* coverage = bitmap.coverage.data() + static_cast<size_t>(y - y0) * bitmap.width - x0;
    uint32_t* row = target.Row(y);
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t c = coverage[x];
      if (c == 0) continue;
      if (c == 255) {
        row[x] = opaque;
        continue;
      }
      // Premultiplied source (c, colour x c) over the destination.
      const uint32_t keep = 255 - c;
      const uint32_t d = row[x];
      uint32_t rb = (d & 0xFF00FFu) * keep + redBlue * c + 0x800080u;
      rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      uint32_t ag = ((d >> 8) & 0xFF00FFu) * keep + ((0xFF0000u | green >> 8) * c) + 0x800080u;
      ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
      row[x] = ag | rb;
    }
  }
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
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& outline = placed.glyph->outline;
    if (!outline.empty()) {
      PaintBitmap(outline, target, originX + placed.penX + outline.left, originY + outline.top, outlineColour);
    }
  }
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& body = placed.glyph->body;
    if (!body.empty()) PaintBitmap(body, target, originX + placed.penX + body.left, originY + body.top, colour);
  }
}

}  // namespace platform
