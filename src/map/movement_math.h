#pragma once
// The integer rules of movement, screen positions and the map update, in one
// place: rounding of quarter pixels up toward +infinity, division and
// remainder truncated toward zero, parity, keypad steps, wraps onto a looping axis (each a
// no-op for an axis of size 0) and the shortest difference around a loop.
#include <cstdint>
#include <cstdlib>

namespace movement_math {

// v / 4 rounded toward +infinity, for every sign of v.
constexpr int32_t Ceil4(int32_t v) { return v >= 0 ? (v + 3) / 4 : -((-v) / 4); }

// Division truncated toward zero; a divisor of 0 gives 0 (never reached by
// valid data, kept safe against damaged saves).
constexpr int64_t TruncDiv(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }
// The remainder of a truncating division (keeps the sign of a); a span of 0
// leaves the value.
constexpr int32_t SignedRem(int32_t a, int32_t span) { return span == 0 ? a : a % span; }

constexpr bool IsOdd(int64_t v) { return (v & 1) != 0; }

// The unit step of keypad direction d on each axis: -1, 0 or 1 (0 for 5 and
// for a value that is no direction).
constexpr int32_t KeypadDx(int32_t d) { return (d == 3 || d == 6 || d == 9) ? 1 : (d == 1 || d == 4 || d == 7) ? -1 : 0; }
constexpr int32_t KeypadDy(int32_t d) { return (d == 1 || d == 2 || d == 3) ? 1 : (d == 7 || d == 8 || d == 9) ? -1 : 0; }

// The value wrapped into 0 .. span - 1; unchanged for a span of 0 or less.
constexpr int32_t WrapInto(int32_t value, int32_t span) {
  if (span <= 0 || (value >= 0 && value < span)) return value;
  const int32_t r = value % span;
  return r < 0 ? r + span : r;
}

// On a looping axis of `span` units, d - span or d + span when strictly
// shorter than d (the earlier candidate wins a tie); d itself otherwise or
// when the axis does not loop.
constexpr int32_t ShortestLoopDifference(int32_t d, bool loops, int32_t span) {
  if (!loops || span <= 0) return d;
  int32_t best = d;
  if (std::abs(d - span) < std::abs(best)) best = d - span;
  if (std::abs(d + span) < std::abs(best)) best = d + span;
  return best;
}

// The value clamped into lo .. hi; lo wins when hi < lo (a map smaller
// than the screen keeps its origin at 0).
constexpr int32_t ClampLoHi(int32_t v, int32_t lo, int32_t hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

}  // namespace movement_math
