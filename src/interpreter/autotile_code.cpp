#include "interpreter/autotile_code.h"

namespace {

int32_t QuarterDigit(uint8_t vertical, uint8_t horizontal, uint8_t diagonal) {
  if (vertical && horizontal) return diagonal ? 4 : 3;
  if (vertical) return 1;
  if (horizontal) return 2;
  return 0;
}

}  // namespace

int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& mask) {
  return QuarterDigit(mask[1], mask[3], mask[0]) * 1000 + QuarterDigit(mask[1], mask[5], mask[2]) * 100 +
         QuarterDigit(mask[7], mask[3], mask[6]) * 10 + QuarterDigit(mask[7], mask[5], mask[8]);
}
