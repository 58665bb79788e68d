/*
 * Works out all 256 grey levels' weights once, so that a look-up needs no division.
 */
#include "platform/render/rule_weights.h"

#include <algorithm>
#include <climits>

namespace platform {

RuleWeights::RuleWeights(int border, int bandWidth) {
  border = std::clamp(border, 0, 255);
  band_ = std::max(1, bandWidth);
  const int64_t band = band_;
  // In 64 bits because 255 * band can overflow an int; border 128 and band 64 give -24512.
  const int64_t offset = 255 * band - border * (255 + band);
  offset_ = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
  for (int grey = 0; grey < 256; ++grey) table_[grey] = static_cast<uint8_t>(std::clamp<int64_t>((grey * 255 + offset) / band, 0, 255));
}

}  // namespace platform
