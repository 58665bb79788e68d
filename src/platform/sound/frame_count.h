#pragma once
// Counts of a sound's frames that a file gives (granule positions, lengths
// added up across a chained file's links) are kept in checked arithmetic: a
// damaged file's count is clamped at the largest, never wraps.
#include <cstdint>
#include <limits>

namespace platform {

// a + b, at most the largest int64_t (and at least the smallest).
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace platform
