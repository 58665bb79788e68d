#include "platform/font/text_run.h"

#include <algorithm>

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

bool TakesNoRoom(char32_t c) { return c < 0x20 || c == 0x7F; }

PixelRect BoxOf(const GlyphCoverage& ink, int penX) {
  if (ink.empty()) return {};
  return {penX + ink.left, ink.top, penX + ink.left + ink.width, ink.top + ink.height};
}

// Finds the columns where two or more glyph boxes meet.
void FindSharedColumns(TextRun& run) {
  run.sharedColumns.clear();
  if (run.ink.empty()) return;
  run.columnUse.assign(static_cast<size_t>(run.ink.width()), 0);
  for (const PlacedGlyph& placed : run.glyphs) {
    const PixelRect box = BoxOf(placed.glyph->ink, placed.penX);
    for (int x = box.left; x < box.right; ++x) {
      uint8_t& use = run.columnUse[static_cast<size_t>(x - run.ink.left)];
      use = static_cast<uint8_t>(std::min(use + 1, 2));
    }
  }
  for (int x = 0; x < run.ink.width();) {
    if (run.columnUse[static_cast<size_t>(x)] < 2) {
      ++x;
      continue;
    }
    const int left = x;
    while (x < run.ink.width() && run.columnUse[static_cast<size_t>(x)] >= 2) ++x;
    run.sharedColumns.push_back({left + run.ink.left, x + run.ink.left});
  }
}

enum Planes { kBodyPlane = 1, kOutlinePlane = 2 };

// Blends the chosen planes of one glyph whose box's top-left lands at
// (x0, y0) of the target, within the target's columns [clipLeft, clipRight).
void PaintGlyph(const GlyphCoverage& ink, const Surface& target, int x0, int y0, int clipLeft, int clipRight,
                int planes, const CoveragePainter& painter) {
  const PixelRect area = PixelRect{x0, y0, x0 + ink.width, y0 + ink.height}.Intersect(
      {std::max(clipLeft, 0), 0, std::min(clipRight, target.width), target.height});
  if (area.empty()) return;
  const bool body = (planes & kBodyPlane) != 0;
  const bool outline = (planes & kOutlinePlane) != 0 && ink.outlined();
  if (!body && !outline) return;
  for (const CoverageRun& run : ink.runs) {
    const int y = y0 + run.y;
    if (y < area.top || y >= area.bottom) continue;
    const int left = std::max(x0 + run.x0, area.left), right = std::min(x0 + run.x1, area.right);
    if (left >= right) continue;
    // Past a run's end come at least kCoverageRunGap uncovered pixels of the
    // box (or its edge), which a vector step may rewrite unchanged.
    const size_t at = static_cast<size_t>(run.y) * static_cast<size_t>(ink.width) + static_cast<size_t>(left - x0);
    CoverageRow row;
    row.pixels = target.Row(y) + left;
    row.body = body ? ink.body.data() + at : nullptr;
    row.outline = outline ? ink.outline.data() + at : nullptr;
    row.count = right - left;
    row.reach = area.right - left;
    painter.Blend(row);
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
    run.ink = run.ink.Union(BoxOf(glyph.ink, run.advance));
    run.advance += glyph.advance;
  }
  FindSharedColumns(run);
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
              uint32_t outlineColour, CoverageKernelLevel level) {
  const CoveragePainter painter(colour, outlineColour, level);
  auto paint = [&](const PlacedGlyph& placed, int clipLeft, int clipRight, int planes) {
    const GlyphCoverage& ink = placed.glyph->ink;
    if (ink.empty()) return;
    PaintGlyph(ink, target, originX + placed.penX + ink.left, originY + ink.top, originX + clipLeft,
               originX + clipRight, planes, painter);
  };
  // Each glyph's own columns: no other glyph's pixels lie there, so the
  // outline and the body above it are blended together.
  for (const PlacedGlyph& placed : run.glyphs) {
    const PixelRect box = BoxOf(placed.glyph->ink, placed.penX);
    int left = box.left;
    auto shared = std::lower_bound(run.sharedColumns.begin(), run.sharedColumns.end(), left,
                                   [](const ColumnSpan& span, int x) { return span.right <= x; });
    for (; shared != run.sharedColumns.end() && shared->left < box.right; ++shared) {
      if (shared->left > left) paint(placed, left, shared->left, kBodyPlane | kOutlinePlane);
      left = shared->right;
    }
    if (left < box.right) paint(placed, left, box.right, kBodyPlane | kOutlinePlane);
  }
  // Where glyphs meet: every outline first, then every body, so that no
  // outline covers a neighbouring glyph.
  for (const int planes : {kOutlinePlane, kBodyPlane}) {
    for (const ColumnSpan& shared : run.sharedColumns) {
      for (const PlacedGlyph& placed : run.glyphs) paint(placed, shared.left, shared.right, planes);
    }
  }
}

}  // namespace platform
