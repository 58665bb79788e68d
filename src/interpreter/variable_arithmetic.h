#pragma once
// The arithmetic of the variable operation: the calculation of the two right
// sides and the assignment into the target, in integer and real mode. Every
// path that computes a variable operation calls these functions.
//
// Two integer flavours exist, and games rely on the difference:
// - the general command forms its results in 64 bits and saturates them to
//   -2,000,000,000..2,000,000,000; a zero divisor counts as 1;
// - the prepared forms and the fast codes work in 32-bit two's complement and
//   wrap around (computed unsigned, so no signed overflow): 1,500,000,000 +
//   1,000,000,000 gives -1,794,967,296 there and 2,000,000,000 in the general
//   command.
#include <algorithm>
#include <cstdint>
#include <optional>

enum VariableCalcKind : int32_t {
  CALC_ADD = 0,
  CALC_SUB = 1,
  CALC_MUL = 2,
  CALC_DIV = 3,
  CALC_MOD = 4,
  CALC_AND = 5,
  CALC_RANDOM = 6,
};

enum VariableAssignKind : int32_t {
  ASSIGN_SET = 0,
  ASSIGN_ADD = 1,
  ASSIGN_SUB = 2,
  ASSIGN_MUL = 3,
  ASSIGN_DIV = 4,
  ASSIGN_MOD = 5,
  ASSIGN_LOWER_BOUND = 6,
  ASSIGN_UPPER_BOUND = 7,
  ASSIGN_ABS = 8,
  ASSIGN_ANGLE = 9,
  ASSIGN_SIN = 10,
  ASSIGN_COS = 11,
};

inline constexpr int32_t VALUE_SATURATION = 2'000'000'000;
// The bound of the limit flag.
inline constexpr int32_t VALUE_LIMIT = 999'999;

inline int32_t SaturateValue(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -VALUE_SATURATION, VALUE_SATURATION));
}
inline int64_t NonZeroDivisor(int64_t divisor) { return divisor == 0 ? 1 : divisor; }
// Clamps to the 32-bit range (for reports of values that never fit).
// Clamps to -999,999..999,999.
int32_t LimitValue(int32_t value);

// min(r1, r2) + a draw of the game's generator modulo the span, which may
// exceed 32 bits.
int32_t RandomBetween(int32_t r1, int32_t r2);

// The calculation of right sides r1 and r2 in integer mode. CALC_RANDOM draws
// from the game's generator; kinds 7 to 15 give 0.
inline int32_t CalculateInteger(int32_t calcKind, int32_t r1, int32_t r2) {
  const int64_t a = r1, b = r2;
  switch (calcKind) {
    case CALC_ADD: return SaturateValue(a + b);
    case CALC_SUB: return SaturateValue(a - b);
    case CALC_MUL: return SaturateValue(a * b);
    case CALC_DIV: return SaturateValue(a / NonZeroDivisor(b));
    case CALC_MOD: return SaturateValue(a % NonZeroDivisor(b));
    case CALC_AND: return r1 & r2;
    case CALC_RANDOM: return RandomBetween(r1, r2);
    default: return 0;
  }
}

// The right side 2 that the general command's angle uses: the division and
// remainder have already made a zero divisor 1.
inline int32_t AngleY(int32_t calcKind, int32_t r2) {
  return (calcKind == CALC_DIV || calcKind == CALC_MOD) && r2 == 0 ? 1 : r2;
}
// The same in real-number mode; the assignment as AssignInteger below.
double CalculateReal(int32_t calcKind, int32_t r1, int32_t r2);
std::optional<int32_t> AssignReal(int32_t assignKind, int32_t x, double d, int32_t angleX, int32_t angleY);

// Tenths of a degree 0..3599 of the point (x, y), counted from the positive
// x axis toward positive y.
int32_t AngleOfPoint(int32_t x, int32_t y);
// Sine and cosine of an angle in tenths of a degree, times 1000, truncated.
int32_t SineOfAngle(double tenths);
int32_t CosineOfAngle(double tenths);

// The assignment of the database command: + - x / wrap around in 32 bits (the
// lowest value divided by -1 stays the lowest value), a zero divisor counts
// as 1 (a remainder by 0 is 0); kinds 8 to 15 write nothing.
std::optional<int32_t> AssignDatabase(int32_t assignKind, int32_t current, int32_t value);
// The same for the fast database codes, except that a remainder by 0 gives 1.
std::optional<int32_t> AssignFastDatabase(int32_t assignKind, int32_t current, int32_t value);

// The new value of target `x` in integer mode, or nothing for the kinds that
// write nothing (12 to 15). `angleX`/`angleY` are the point of ASSIGN_ANGLE.
inline std::optional<int32_t> AssignInteger(int32_t assignKind, int32_t x, int32_t v, int32_t angleX, int32_t angleY) {
  const int64_t a = x, b = v;
  switch (assignKind) {
    case ASSIGN_SET: return v;
    case ASSIGN_ADD: return SaturateValue(a + b);
    case ASSIGN_SUB: return SaturateValue(a - b);
    case ASSIGN_MUL: return SaturateValue(a * b);
    case ASSIGN_DIV: return SaturateValue(a / NonZeroDivisor(b));
    case ASSIGN_MOD: return SaturateValue(a % NonZeroDivisor(b));
    case ASSIGN_LOWER_BOUND: return std::max(x, v);
    case ASSIGN_UPPER_BOUND: return std::min(x, v);
    case ASSIGN_ABS: return SaturateValue(b < 0 ? -b : b);
    case ASSIGN_ANGLE: return AngleOfPoint(angleX, angleY);
    case ASSIGN_SIN: return SineOfAngle(v);
    case ASSIGN_COS: return CosineOfAngle(v);
    default: return std::nullopt;
  }
}

// --- The wrapping flavour of the prepared forms and the fast codes.

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncating division and remainder by a divisor that is not 0; the lowest
// value divided by -1 wraps back to the lowest value (remainder 0).
inline int32_t WrapDiv(int32_t a, int32_t b) { return b == -1 ? WrapSub(0, a) : a / b; }
inline int32_t WrapMod(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

// The calculation of right sides r1 and r2, wrapping: a division by 0 gives
// r1, a remainder by 0 gives 0; CALC_RANDOM as in the general command; kinds
// 7 to 15 give 0.
inline int32_t CalculateWrapping(int32_t calcKind, int32_t r1, int32_t r2) {
  switch (calcKind) {
    case CALC_ADD: return WrapAdd(r1, r2);
    case CALC_SUB: return WrapSub(r1, r2);
    case CALC_MUL: return WrapMul(r1, r2);
    case CALC_DIV: return r2 == 0 ? r1 : WrapDiv(r1, r2);
    case CALC_MOD: return r2 == 0 ? 0 : WrapMod(r1, r2);
    case CALC_AND: return r1 & r2;
    case CALC_RANDOM: return RandomBetween(r1, r2);
    default: return 0;
  }
}

// The assignment of v into target x, wrapping: a division by 0 leaves x, a
// remainder by 0 gives 0; nothing for the kinds that write nothing (12 to
// 15). `angleX`/`angleY` are the point of ASSIGN_ANGLE.
inline std::optional<int32_t> AssignWrapping(int32_t assignKind, int32_t x, int32_t v, int32_t angleX, int32_t angleY) {
  switch (assignKind) {
    case ASSIGN_SET: return v;
    case ASSIGN_ADD: return WrapAdd(x, v);
    case ASSIGN_SUB: return WrapSub(x, v);
    case ASSIGN_MUL: return WrapMul(x, v);
    case ASSIGN_DIV: return v == 0 ? x : WrapDiv(x, v);
    case ASSIGN_MOD: return v == 0 ? 0 : WrapMod(x, v);
    case ASSIGN_LOWER_BOUND: return std::max(x, v);
    case ASSIGN_UPPER_BOUND: return std::min(x, v);
    case ASSIGN_ABS: return v < 0 ? WrapSub(0, v) : v;
    case ASSIGN_ANGLE: return AngleOfPoint(angleX, angleY);
    case ASSIGN_SIN: return SineOfAngle(v);
    case ASSIGN_COS: return CosineOfAngle(v);
    default: return std::nullopt;
  }
}

// The prepared two-side form and the fast calculation codes: calculation,
// then assignment, wrapping; the angle is the point (r1, r2) as they stand.
inline std::optional<int32_t> OperatePrepared(int32_t assignKind, int32_t calcKind, int32_t x, int32_t r1, int32_t r2) {
  return AssignWrapping(assignKind, x, CalculateWrapping(calcKind, r1, r2), r1, r2);
}

// The prepared one-side form and the fast assignment codes: v assigned,
// wrapping; the angle is the point (v, 0).
inline std::optional<int32_t> AssignPrepared(int32_t assignKind, int32_t x, int32_t v) {
  return AssignWrapping(assignKind, x, v, v, 0);
}
