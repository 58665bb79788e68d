#pragma once
// Bilinear sampling of an image through an affine map, one row of target
// pixels at a time: what a turned, filtered draw reads. Each target pixel
// centre is mapped into the source; the four source pixels around it are
// mixed with 7-bit weights, and taps outside the source count as
// transparent, so a turned image's edges fade out. Built for AVX-512
// (sixteen pixels at once, its edge pixels too), AVX2 (eight) and the x86-64
// baseline; all give the same pixels.
#include <cstdint>

#include "platform/render/affine.h"
#include "platform/render/blend_kernels.h"
#include "platform/render/surface.h"

namespace platform {

// The columns [left, right) of target row y whose samples can reach the
// source; false when none can.
bool SourceReachInRow(const Affine& targetToSource, int sourceWidth, int sourceHeight, int y, int& left, int& right);

// Samples target pixels (left .. left + count - 1, y) into `out`. With
// `opaqueSource` every source pixel counts as alpha 255. The columns must
// lie within what SourceReachInRow gives (so the fixed-point coordinates
// stay in range).
void SampleRowBilinear(const Surface& source, bool opaqueSource, const Affine& targetToSource, int y, int left,
                       int count, uint32_t* out, BlendKernelLevel level = BlendKernelLevel::Best);

// Samples every row of `area` (inside the target) that reaches the source,
// as SampleRowBilinear does over the columns SourceReachInRow gives, and
// blends the samples into the target as `params` says. The samples' alpha
// carries the fade at the image's edges, so params.opaqueSource is not
// read. The builds that sample a whole row before blending it use
// `scratch` (room for area.width() pixels); the widest blends each vector
// of samples as it takes it.
void BlendTurnedBilinear(const BlendParams& params, const Surface& source, bool opaqueSource,
                         const Affine& targetToSource, const Surface& target, const PixelRect& area, uint32_t* scratch,
                         BlendKernelLevel level = BlendKernelLevel::Best);

}  // namespace platform
