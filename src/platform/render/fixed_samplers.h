#pragma once
// Sampling loops that read exactly what pixman reads and give exactly the
// pixels it gives, one target row at a time, walking the 16.16 points of
// fixed_walk.h:
//  - nearest: the source pixel holding the point (a point on a pixel
//    border belongs to the pixel before it); none (0) outside the source;
//  - bilinear with the edges repeated: the four pixels around the point,
//    taps past an edge read the edge pixel, 7-bit weights, the weighted sum
//    cut (not rounded) to 8 bits.
// With `opaqueSource` every source pixel counts as alpha 255.
#include <cstdint>

#include "platform/render/blend_kernels.h"
#include "platform/render/fixed_walk.h"
#include "platform/render/surface.h"

namespace platform {

// The steps [from, to) of `count` whose nearest sample lies inside the
// source; from >= to when none does.
void NearestInsideSteps(const Surface& source, FixedRowWalk walk, int count, int& from, int& to);

void SampleRowNearest(const Surface& source, bool opaqueSource, FixedRowWalk walk, int count, uint32_t* out);

// `level` picks the build (the plain loop, or AVX2 when the CPU has it).
void SampleRowBilinearPadded(const Surface& source, bool opaqueSource, FixedRowWalk walk, int count, uint32_t* out,
                             BlendKernelLevel level = BlendKernelLevel::Best);

}  // namespace platform
