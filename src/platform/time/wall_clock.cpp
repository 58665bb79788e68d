/*
 * Seconds come from the pin or else the system clock; the conversions use the instant they are
 * given and ignore the pin.
 */
#include "platform/time/wall_clock.h"

#include <ctime>

namespace platform {

namespace {

std::optional<int64_t>& PinnedSeconds() {
  static std::optional<int64_t> pinned;
  return pinned;
}

CivilTime FromTm(const std::tm& tm) {
  CivilTime time;
  // tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
  time.year = tm.tm_year + 1900;
  time.month = tm.tm_mon + 1;
  time.day = tm.tm_mday;
  time.hour = tm.tm_hour;
  time.minute = tm.tm_min;
  time.second = tm.tm_sec;
  // A negative tm_isdst means unknown and counts as no daylight saving.
  time.daylightSaving = tm.tm_isdst > 0;
  return time;
}

}  // namespace

int64_t WallClockSeconds() {
  if (PinnedSeconds()) return *PinnedSeconds();
  return static_cast<int64_t>(std::time(nullptr));
}

void PinWallClock(std::optional<int64_t> seconds) { PinnedSeconds() = seconds; }

CivilTime LocalTimeAt(int64_t seconds) {
  // TZ may have changed since the last call.
  tzset();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // An instant whose year does not fit tm yields the default, 1970-01-01 00:00:00.
  if (!localtime_r(&t, &tm)) return {};
  return FromTm(tm);
}

CivilTime UtcTimeAt(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return {};
  return FromTm(tm);
}

}  // namespace platform
