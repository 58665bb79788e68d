#pragma once
// The vector loops of a bilinear stretch (see stretch_sampler.h), built for
// AVX2 and for AVX-512; call a build only where the CPU has it, on tables
// laid out for its vector (a plan of blocks of 8 for AVX2, 16 for
// AVX-512). The source is at least 2 x 2 pixels and the map axis-aligned.
#include <cstdint>

#include "platform/render/blend_kernels.h"
#include "platform/render/stretch_tables.h"
#include "platform/render/surface.h"

namespace platform {

// Samples target row y (inside the area) into out (the area's width).
void SampleStretchedRowAvx2(StretchTables& tables, int y, uint32_t* out);
void SampleStretchedRowAvx512(StretchTables& tables, int y, uint32_t* out);

// Samples every row of the area and blends it into the same area of the
// target, each vector of samples as soon as it is taken.
void BlendStretchedRowsAvx2(StretchTables& tables, const Surface& target, const BlendParams& params);
void BlendStretchedRowsAvx512(StretchTables& tables, const Surface& target, const BlendParams& params);

}  // namespace platform
