#pragma once
// Our own blending loops, for what pixman does not do (subtract, multiply,
// inverted source) and for every draw with a brightness tint. All work on
// premultiplied ARGB words with the rounding of x * y / 255 that pixman uses,
// so results match pixman's where both can do the same job.
#include <cstdint>

#include "platform/render/draw_state.h"

namespace platform {

struct BlendParams {
  BlendMode mode = BlendMode::Alpha;
  uint8_t red = 255, green = 255, blue = 255;  // brightness tint of the source
  uint8_t opacity = 255;
  bool opaqueSource = false;  // read every source pixel as alpha 255 (a draw without transparency)
};

// Which build of the loops runs: the best one the CPU has, or one named
// (so tests can check each against the reference). Avx512 names the
// AVX-512 build of the loops that have one (the blend rows', the blur's).
enum class BlendKernelLevel { Best, Baseline, Avx2, Avx512 };
bool BlendKernelLevelAvailable(BlendKernelLevel level);

// Blends n source pixels into n destination pixels, one row.
void BlendRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, int n,
              BlendKernelLevel level = BlendKernelLevel::Best);

// Blends a block of rows; strides are in pixels.
void BlendRows(const BlendParams& params, uint32_t* dst, int dstStride, const uint32_t* src, int srcStride, int width,
               int height, BlendKernelLevel level = BlendKernelLevel::Best);

// Blends one premultiplied colour into a block of rows.
void BlendSolidRows(const BlendParams& params, uint32_t* dst, int dstStride, uint32_t colour, int width, int height,
                    BlendKernelLevel level = BlendKernelLevel::Best);

// Fills n destination pixels with one premultiplied colour blended by `params`.
void BlendSolidRow(const BlendParams& params, uint32_t* dst, uint32_t colour, int n,
                   BlendKernelLevel level = BlendKernelLevel::Best);

}  // namespace platform
