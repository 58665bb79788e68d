// The blending loops of blend_loops.inc, built for the x86-64 baseline
// (SSE2), for AVX2 and for AVX-512; the CPU picks one at run time, so no
// -march flag is needed.
#include "platform/render/blend_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "platform/render/kernel_level.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// The rows one call blends. A solid source is one colour repeated (enough
// copies for a vector) and has no stride.
struct RowBlock {
  uint32_t* dst;
  ptrdiff_t dstStride;
  const uint32_t* src;
  ptrdiff_t srcStride;
  int width;
  int height;
  bool solid;
};

namespace sse2 {
using Lanes = Sse2Lanes;
#include "platform/render/blend_loops.inc"
}  // namespace sse2

VIZU_AVX2_BEGIN
namespace avx2 {
using Lanes = Avx2Lanes;
#include "platform/render/blend_loops.inc"
}  // namespace avx2
VIZU_AVX2_END

VIZU_AVX512_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
#include "platform/render/blend_loops.inc"
}  // namespace avx512
VIZU_AVX512_END


void RunBlock(const BlendParams& p, const RowBlock& b, BlendKernelLevel level) {
  if (b.width <= 0 || b.height <= 0) return;
  switch (ChosenKernelLevel(level)) {
    case BlendKernelLevel::Avx512: avx512::BlendRowsAnyMode(p, b); break;
    case BlendKernelLevel::Avx2: avx2::BlendRowsAnyMode(p, b); break;
    default: sse2::BlendRowsAnyMode(p, b); break;
  }
}

}  // namespace

bool BlendKernelLevelAvailable(BlendKernelLevel level) {
  switch (level) {
    case BlendKernelLevel::Avx2: return CpuHasAvx2();
    case BlendKernelLevel::Avx512: return CpuHasAvx512() && CpuHasAvx2();
    default: return true;
  }
}

void BlendRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, int n, BlendKernelLevel level) {
  RunBlock(params, {dst, 0, src, 0, n, 1, false}, level);
}

void BlendRows(const BlendParams& params, uint32_t* dst, int dstStride, const uint32_t* src, int srcStride, int width,
               int height, BlendKernelLevel level) {
  RunBlock(params, {dst, dstStride, src, srcStride, width, height, false}, level);
}

void BlendSolidRows(const BlendParams& params, uint32_t* dst, int dstStride, uint32_t colour, int width, int height,
                    BlendKernelLevel level) {
  // Enough copies of the colour for the widest vector.
  uint32_t copies[Avx512Lanes::kPixels];
  std::fill(std::begin(copies), std::end(copies), colour);
  RunBlock(params, {dst, dstStride, copies, 0, width, height, true}, level);
}

void BlendSolidRow(const BlendParams& params, uint32_t* dst, uint32_t colour, int n, BlendKernelLevel level) {
  BlendSolidRows(params, dst, 0, colour, n, 1, level);
}

}  // namespace platform
