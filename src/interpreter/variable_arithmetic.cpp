/*
 * Computes new variable values for real-number mode and for the database command, plus the random
 * draw and the angle functions. In real mode CalculateReal joins the two right sides into a double
 * and AssignReal applies it to the target, so a fraction survives until the assignment: 7 / 2
 * times a target of 3 gives 10, not 9. Real results saturate, while the database sums, differences
 * and products wrap. Nothing is stored here; an empty optional leaves the target as it is.
 */
#include "interpreter/variable_arithmetic.h"

#include <algorithm>
#include <cmath>

#include "runtime/random_generator.h"

namespace {

// The constant the angles are computed with, as the games expect it (not
// full-precision pi: sin 300 gives 499, not 500).
constexpr double ANGLE_PI = 3.1415926535;
constexpr double HALF_TURN_TENTHS = 1800.0;
constexpr int32_t FULL_TURN_TENTHS = 3600;

// Truncates toward zero and saturates; the double is clamped first, so that
// no conversion goes out of range.
int32_t SaturateReal(double value) {
  // std::clamp lets NaN through, and converting NaN to an integer is undefined, so it is caught
  // first.
  if (std::isnan(value)) return 0;
  const double clamped = std::clamp(value, -static_cast<double>(VALUE_SATURATION), static_cast<double>(VALUE_SATURATION));
  return static_cast<int32_t>(std::trunc(clamped));
}

}  // namespace


int32_t RandomBetween(int32_t r1, int32_t r2) {
  const int64_t a = r1, b = r2;
  // Both ends count and the sides may come in either order: 5 and 2 span 4, so a draw of 10 yields
  // 2 + 10 % 4 = 4. The widest pair spans 2^32, which 32 bits would turn into a zero divisor.
  const uint64_t span = static_cast<uint64_t>(a > b ? a - b : b - a) + 1;
  const uint64_t draw = static_cast<uint32_t>(NextRandom(RANDOM_NEXT));
  return static_cast<int32_t>(std::min(a, b) + static_cast<int64_t>(draw % span));
}


int32_t LimitValue(int32_t value) { return std::clamp(value, -VALUE_LIMIT, VALUE_LIMIT); }



int32_t AngleOfPoint(int32_t x, int32_t y) {
  // The negated constant flips the sign and the subtraction below flips it back: (0, 1) gives
  // -900, then 4500 % 3600 = 900. As t stays within -1800..1800, the remainder is never negative.
  const double t = std::trunc(std::atan2(static_cast<double>(y), static_cast<double>(x)) / -ANGLE_PI * HALF_TURN_TENTHS);
  return (FULL_TURN_TENTHS - static_cast<int32_t>(t)) % FULL_TURN_TENTHS;
}

int32_t SineOfAngle(double tenths) { return SaturateReal(std::sin(tenths * ANGLE_PI / HALF_TURN_TENTHS) * 1000.0); }

int32_t CosineOfAngle(double tenths) { return SaturateReal(std::cos(tenths * ANGLE_PI / HALF_TURN_TENTHS) * 1000.0); }


double CalculateReal(int32_t calcKind, int32_t r1, int32_t r2) {
  const double a = r1, b = r2;
  switch (calcKind) {
    case CALC_ADD: return a + b;
    case CALC_SUB: return a - b;
    case CALC_MUL: return CalculateInteger(CALC_MUL, r1, r2);
    case CALC_DIV: return a / (r2 == 0 ? 1.0 : b);
    case CALC_MOD: return CalculateInteger(CALC_MOD, r1, r2);
    case CALC_AND: return r1 & r2;
    default: return 0.0;
  }
}

std::optional<int32_t> AssignReal(int32_t assignKind, int32_t x, double d, int32_t angleX, int32_t angleY) {
  const double a = x;
  switch (assignKind) {
    case ASSIGN_SET: return SaturateReal(d);
    case ASSIGN_ADD: return SaturateReal(a + d);
    case ASSIGN_SUB: return SaturateReal(a - d);
    case ASSIGN_MUL: return SaturateReal(a * d);
    case ASSIGN_DIV: return SaturateReal(a / (d == 0.0 ? 1.0 : d));
    case ASSIGN_MOD: {
      // The divisor loses its fraction first: 3.5 takes 10 to 10 % 3 = 1, and 0.4 becomes 0, which
      // counts as 1. The clamp keeps the 64-bit cast defined.
      const double t = std::trunc(std::clamp(d, -1e18, 1e18));
      return SaturateValue(static_cast<int64_t>(x) % NonZeroDivisor(static_cast<int64_t>(t)));
    }
    case ASSIGN_LOWER_BOUND: return d > a ? SaturateReal(d) : x;
    case ASSIGN_UPPER_BOUND: return d < a ? SaturateReal(d) : x;
    case ASSIGN_ABS: return SaturateReal(std::fabs(d));
    case ASSIGN_ANGLE: return AngleOfPoint(angleX, angleY);
    case ASSIGN_SIN: return SineOfAngle(d);
    case ASSIGN_COS: return CosineOfAngle(d);
    default: return std::nullopt;
  }
}


std::optional<int32_t> AssignDatabase(int32_t assignKind, int32_t current, int32_t value) {
  const uint32_t c = static_cast<uint32_t>(current), v = static_cast<uint32_t>(value);
  switch (assignKind) {
    case ASSIGN_SET: return value;
    case ASSIGN_ADD: return static_cast<int32_t>(c + v);
    case ASSIGN_SUB: return static_cast<int32_t>(c - v);
    case ASSIGN_MUL: return static_cast<int32_t>(c * v);
    // A divisor of 0 counts as 1. The one quotient that does not fit, the
    // lowest value by -1, wraps back to the lowest value (its remainder 0).
    case ASSIGN_DIV:
      if (v == 0) return current;
      if (value == -1) return static_cast<int32_t>(0u - c);
      return current / value;
    case ASSIGN_MOD:
      // The lowest value % -1 is undefined in C++, so -1 never reaches the operator.
      if (v == 0 || value == -1) return 0;
      return current % value;
    case ASSIGN_LOWER_BOUND: return std::max(current, value);
    case ASSIGN_UPPER_BOUND: return std::min(current, value);
    default: return std::nullopt;
  }
}

std::optional<int32_t> AssignFastDatabase(int32_t assignKind, int32_t current, int32_t value) {
  if (assignKind == ASSIGN_MOD && value == 0) return 1;
  return AssignDatabase(assignKind, current, value);
}
