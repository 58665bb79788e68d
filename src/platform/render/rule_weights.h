#pragma once
// What a rule image (a greyscale transition pattern) lets through: each
// rule pixel's grey level becomes a weight 0..255 for the source pixel
// under it, given the border (the grey level the transition has reached)
// and the width of the soft band. BlendRuleRow (rule_blend.h) draws
// through it, working the weights out as it goes.
#include <cstdint>

namespace platform {

class RuleWeights {
 public:
  // weight(grey) = clamp(((grey + band) * 255 - border * (255 + band)) / band,
  // 0, 255), the division rounding toward zero: 255 everywhere at border 0,
  // 0 everywhere at border 255, a ramp across `bandWidth` grey levels
  // between. `border` is held to 0..255, `bandWidth` to at least 1.
  RuleWeights(int border, int bandWidth);

  // A pixel's grey level: (77 red + 151 green + 28 blue + 128) / 256 of its
  // premultiplied colour, so a transparent pixel counts as black.
  static int GreyOf(uint32_t pixel) {
    return static_cast<int>((77 * ((pixel >> 16) & 0xFF) + 151 * ((pixel >> 8) & 0xFF) + 28 * (pixel & 0xFF) + 128) >>
                            8);
  }
  // The weight of one rule pixel.
  uint8_t Of(uint32_t rulePixel) const { return table_[GreyOf(rulePixel)]; }

  // The weight of each grey level, for the loops that look them up.
  const uint8_t* ByGrey() const { return table_; }
  // weight(grey) = (grey * 255 + Offset()) / Band(), before the clamp.
  int Band() const { return band_; }
  int32_t Offset() const { return offset_; }

 private:
  int band_;
  int32_t offset_;
  uint8_t table_[256];
};

}  // namespace platform
