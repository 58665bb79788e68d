#pragma once
// Frames and milliseconds of a sound at its own rate, in either direction,
// with no product that can wrap: a length a file gives (a granule position
// of 2^63 - 1, say) or a position the game asks for comes out clamped to
// the range of int64_t, never negative for a figure that was not.
#include <cstdint>
#include <limits>

namespace platform {

// frames * 1000 / rate, rounded down; 0 for a rate of 0 or less or a
// negative count, the largest int64_t past it.
constexpr int64_t FramesToMs(int64_t frames, int rate) {
  if (rate <= 0 || frames <= 0) return 0;
  const int64_t whole = frames / rate, rest = frames % rate * 1000 / rate;
  if (whole > (std::numeric_limits<int64_t>::max() - rest) / 1000) return std::numeric_limits<int64_t>::max();
  return whole * 1000 + rest;
}

// ms * rate / 1000, rounded down; 0 for a rate of 0 or less or a negative
// time, the largest int64_t past it.
constexpr int64_t MsToFrames(int64_t ms, int rate) {
  if (rate <= 0 || ms <= 0) return 0;
  const int64_t whole = ms / 1000, rest = ms % 1000 * rate / 1000;
  if (whole > (std::numeric_limits<int64_t>::max() - rest) / rate) return std::numeric_limits<int64_t>::max();
  return whole * rate + rest;
}

}  // namespace platform
