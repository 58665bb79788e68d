#pragma once
// A 64-bit intermediate held to the 32-bit range: the one rule every layer
// uses where a sum or product of game numbers can pass 32 bits.
#include <algorithm>
#include <cstdint>

inline int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
