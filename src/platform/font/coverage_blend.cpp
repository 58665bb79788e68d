/*
 * Blends glyph coverage in one colour with a loop whose text is included three times, each time in
 * its own namespace with a `Lanes` type of another width. The constructor picks one of the three
 * for the painter's life and keeps it as a function pointer, so painting a bitmap costs one
 * indirect call and no test of the CPU.
 */
#include "platform/font/coverage_blend.h"

#include <algorithm>
#include <cstring>

#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// One pixel: the opaque colour `rgb` over `d` by coverage c, each channel
// rounded as x / 255 rounds (the end of each row).
inline uint32_t BlendOnePixel(uint32_t d, uint32_t c, uint32_t rgb) {
  const uint32_t keep = 255 - c;
  const uint32_t redBlue = rgb & 0xFF00FFu, alphaGreen = 0xFF0000u | ((rgb >> 8) & 0xFFu);
  // Two channels share one word, 16 bits apiece. The largest sum, 255 * 255 + 128 + 254 = 65407,
  // fits in 16 bits, so nothing carries into the neighbour. Example: 100 under 200 at c = 128
  // gives 38300 + 128 = 38428, plus 150 is 38578, and >> 8 leaves 150.
  uint32_t rb = (d & 0xFF00FFu) * keep + redBlue * c + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t ag = ((d >> 8) & 0xFF00FFu) * keep + alphaGreen * c + 0x800080u;
  // These two channels belong in the high byte of each half, so the sum is masked where it stands
  // instead of being shifted down.
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

namespace sse2 {
using Lanes = Sse2Lanes;
#include "platform/font/coverage_blend_loops.inc"
}  // namespace sse2

VIZU_AVX2_BEGIN
namespace avx2 {
using Lanes = Avx2Lanes;
#include "platform/font/coverage_blend_loops.inc"
}  // namespace avx2
VIZU_AVX2_END

VIZU_AVX512_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
#include "platform/font/coverage_blend_loops.inc"
}  // namespace avx512
VIZU_AVX512_END

}  // namespace

bool CoverageKernelLevelAvailable(CoverageKernelLevel level) {
  switch (level) {
    case CoverageKernelLevel::Avx2: return CpuHasAvx2();
    case CoverageKernelLevel::Avx512: return CpuHasAvx512();
    default: return true;
  }
}

CoveragePainter::CoveragePainter(uint32_t rgb, CoverageKernelLevel level) : rgb_(rgb & 0xFFFFFFu) {
  // Only Best asks the CPU. A named level is taken as it is, so the caller asks
  // CoverageKernelLevelAvailable first.
  if (level == CoverageKernelLevel::Best) {
    level = CpuHasAvx512() ? CoverageKernelLevel::Avx512
            : CpuHasAvx2() ? CoverageKernelLevel::Avx2
                           : CoverageKernelLevel::Baseline;
  }
  switch (level) {
    case CoverageKernelLevel::Avx512: kernel_ = avx512::PaintCoverage; break;
    case CoverageKernelLevel::Avx2: kernel_ = avx2::PaintCoverage; break;
    default: kernel_ = sse2::PaintCoverage; break;
  }
}

}  // namespace platform
