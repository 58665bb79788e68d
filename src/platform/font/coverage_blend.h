#pragma once
// Blending a glyph bitmap of one opaque colour onto the target: each channel
// of a covered pixel becomes (pixel x (255 - c) + colour x c) / 255 for
// coverage c, rounded to the nearest. Built for the x86-64 baseline (SSE2,
// four pixels a step), for AVX2 (eight) and for AVX-512 (sixteen, the last
// step of a run under a mask); the CPU picks the widest it has at run time.
#include <cstdint>

#include "platform/font/rendered_glyph.h"
#include "platform/render/surface.h"

namespace platform {

// Which build of the loop runs: the best one the CPU has, or one named (so
// that tests can check each against a plain loop).
enum class CoverageKernelLevel { Best, Baseline, Avx2, Avx512 };
bool CoverageKernelLevelAvailable(CoverageKernelLevel level);

// The loop for one colour (0xRRGGBB), chosen once per string.
class CoveragePainter {
 public:
  explicit CoveragePainter(uint32_t rgb, CoverageKernelLevel level = CoverageKernelLevel::Best);

  // Blends the bitmap's runs with its top-left at (x0, y0) of the target,
  // clipped to the target. Pixels of the bitmap's box outside its runs have
  // no coverage: steps may rewrite them unchanged, and narrow bitmaps are
  // painted whole rows at a time.
  void Paint(const GlyphBitmap& bitmap, const Surface& target, int x0, int y0) const {
    kernel_(bitmap, target, x0, y0, rgb_);
  }

  using Kernel = void (*)(const GlyphBitmap& bitmap, const Surface& target, int x0, int y0, uint32_t rgb);

 private:
  uint32_t rgb_;
  Kernel kernel_;
};

}  // namespace platform
