#pragma once
// What a rule image (a greyscale transition pattern) lets through: each
// rule pixel's grey level becomes a weight 0..255 for the source pixel
// under it, given the border (the grey level the transition has reached)
// and the width of the soft band. Built for AVX-512, for AVX2 and for any
// x86-64 CPU; all give the same weights. BlendWeightedRow (blend_kernels.h) draws
// through them.
#include <cstdint>

#include "platform/render/blend_kernels.h"

namespace platform {

class RuleWeights {
 public:
  // weight(grey) = clamp(((grey + band) * 255 - border * (255 + band)) / band,
  // 0, 255), the division rounding toward zero: 255 everywhere at border 0,
  // 0 everywhere at border 255, a ramp across `bandWidth` grey levels
  // between. `border` is held to 0..255, `bandWidth` to at least 1.
  RuleWeights(int border, int bandWidth);

  // The weights of n rule pixels, one word each (the loops that use them
  // read whole vectors of pixels and weights alike). A pixel's grey level is
  // (77 red + 151 green + 28 blue + 128) / 256 of its premultiplied colour,
  // so a transparent pixel counts as black.
  void Weigh(const uint32_t* rule, int n, uint32_t* weights, BlendKernelLevel level = BlendKernelLevel::Best) const;

 private:
  int band_;
  int32_t offset_;  // weight(grey) = (grey * 255 + offset_) / band_, before the clamp
  uint8_t table_[256];
};

}  // namespace platform
