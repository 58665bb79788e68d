#pragma once
// Blending glyph coverage onto a row of pixels: the outline colour by the
// outline's coverage, then the glyph's colour by the body's coverage above
// it, in one pass. Each blend rounds every channel of
// (pixel x (255 - c) + colour x c) / 255 to the nearest, with coverage c and
// the colour opaque, so one pass gives the bytes two successive blends would.
// Built for the x86-64 baseline (SSE2, four pixels a step) and for AVX2
// (eight); the CPU picks one at run time.
#include <cstdint>

namespace platform {

// Which build of the loops runs: the best one the CPU has, or one named (so
// that tests can check each against a plain loop).
enum class CoverageKernelLevel { Best, Baseline, Avx2 };
bool CoverageKernelLevelAvailable(CoverageKernelLevel level);

// Pixels of one row, their coverage, and how far past them a vector may
// reach. Pixels count..reach-1 must exist and have no coverage (0 in both
// planes): a step may read and rewrite them unchanged.
struct CoverageRow {
  uint32_t* pixels = nullptr;
  const uint8_t* body = nullptr;     // null: no body to blend
  const uint8_t* outline = nullptr;  // null: no outline to blend
  int count = 0;
  int reach = 0;
};

// The loops for one pair of colours (0xRRGGBB), chosen once per string.
class CoveragePainter {
 public:
  CoveragePainter(uint32_t bodyRgb, uint32_t outlineRgb, CoverageKernelLevel level = CoverageKernelLevel::Best);

  void Blend(const CoverageRow& row) const {
    kernels_[(row.body ? 1 : 0) | (row.outline ? 2 : 0)](row, bodyRgb_, outlineRgb_);
  }

  using Kernel = void (*)(const CoverageRow& row, uint32_t bodyRgb, uint32_t outlineRgb);

 private:
  uint32_t bodyRgb_, outlineRgb_;
  Kernel kernels_[4];  // by body (1) and outline (2) present
};

}  // namespace platform
