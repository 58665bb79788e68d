#pragma once
// A glyph rendered to coverage: the body and, for outlined fonts, the body
// stroked by the outline width, both over one box so that one pass paints
// the outline and the glyph above it. Positions are relative to the pen on
// the baseline: `left` to the right of the pen, `top` below the baseline
// (usually negative, as most of a glyph stands above it).
#include <cstdint>
#include <vector>

namespace platform {

// Pixels [x0, x1) of row y of a glyph's box that have coverage.
struct CoverageRun {
  int16_t y = 0, x0 = 0, x1 = 0;
};

struct GlyphCoverage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> body;     // width x height, 0 none .. 255 full
  // width x height, or empty for a font without an outline. 0 wherever the
  // body covers fully: the body is painted over the outline there.
  std::vector<uint8_t> outline;
  // Where the body or the outline is not 0, row by row, gaps shorter than
  // kCoverageRunGap included; painting visits only these.
  std::vector<CoverageRun> runs;

  bool empty() const { return width <= 0 || height <= 0; }
  bool outlined() const { return !outline.empty(); }
};

// Runs are split only at gaps of at least this many uncovered pixels, so
// that they are long enough to be painted a vector at a time, and the last
// vector of a run (up to 8 pixels) may reach past its end without touching
// a pixel the glyph covers.
inline constexpr int kCoverageRunGap = 8;

struct RenderedGlyph {
  GlyphCoverage ink;
  int advance = 0;  // pixels to the next pen position

  size_t Bytes() const {
    return sizeof(*this) + ink.body.size() + ink.outline.size() + ink.runs.size() * sizeof(CoverageRun);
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
