#pragma once
// The build of the vector loops a call runs: the one named, or for Best
// the widest this CPU has.
#include "platform/render/blend_kernels.h"
#include "platform/render/simd_lanes.h"

namespace platform {

inline BlendKernelLevel ChosenKernelLevel(BlendKernelLevel level) {
  if (level != BlendKernelLevel::Best) return level;
  return CpuHasAvx512() ? BlendKernelLevel::Avx512 : CpuHasAvx2() ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
}

}  // namespace platform
