#include "state/stick_geometry.h"

#include <cmath>

namespace {
// The games were tuned against this value, not against the exact pi.
constexpr double kStickPi = 3.1415926535;
}  // namespace

int32_t StickAngle(int32_t x, int32_t y) {
  if (x == 0 && y == 0) return 0;
  const double radians = std::atan2(static_cast<double>(x), -static_cast<double>(y));
  return (2700 - static_cast<int32_t>(radians / -kStickPi * 1800)) % 3600;
}

int32_t StickMagnitude(int32_t x, int32_t y) {
  const double dx = x, dy = y;
  return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}
