#pragma once
// The one rule by which a picture's moving values lie between their start
// and their target: target + (origin - target) x left / total, where `left`
// frames of `total` remain and a total below 1 counts as 1.
#include <algorithm>
#include <cstdint>

inline double Between(double target, double origin, int32_t left, int32_t total) {
  return target + (origin - target) * left / std::max(1, total);
}

// The same in whole numbers, the division truncating; 64 bits inside, so no
// product overflows.
inline int64_t WholeBetween(int64_t target, int64_t origin, int32_t left, int32_t total) {
  return target + (origin - target) * left / std::max(1, total);
}
