#pragma once
// A glyph rendered to coverage: the body and, for outlined fonts, the body
// stroked by the outline width. Positions are relative to the pen on the
// baseline: `left` to the right of the pen, `top` below the baseline
// (usually negative, as most of a glyph stands above it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels [x0, x1) of row y of a glyph bitmap that have coverage.
struct CoverageRun {
  int16_t y = 0, x0 = 0, x1 = 0;
};

// Uncovered bytes after each row of a glyph bitmap: painting a run may step
// up to this many pixels past its end, eight pixels at a time, and blend no
// coverage there.
inline constexpr int kCoveragePadding = 7;

struct GlyphBitmap {
  int left = 0, top = 0, width = 0, height = 0;
  int stride = 0;                 // bytes from one row to the next: width and the padding
  std::vector<uint8_t> coverage;  // stride x height, 0 none .. 255 full
  // Where coverage is not 0, row by row, short gaps included: every byte
  // outside them is 0. Painting visits only these, or whole rows of a
  // narrow bitmap.
  std::vector<CoverageRun> runs;

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* Row(int y) const { return coverage.data() + static_cast<size_t>(y) * stride; }
  uint8_t* Row(int y) { return coverage.data() + static_cast<size_t>(y) * stride; }
};

struct RenderedGlyph {
  GlyphBitmap body;
  GlyphBitmap outline;  // empty without an outline
  int advance = 0;      // pixels to the next pen position

  size_t Bytes() const {
    return sizeof(*this) + body.coverage.size() + outline.coverage.size() +
           (body.runs.size() + outline.runs.size()) * sizeof(CoverageRun);
  }
};

// How a glyph is rendered, apart from its face and character.
struct GlyphStyle {
  int size = 16;
  int thickness = 5;
  int outlineWidth = 0;
  bool antialiased = true;
};

}  // namespace platform
