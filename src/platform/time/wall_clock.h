#pragma once
// The calendar time of the machine, for the game's date and time values. A
// test (or a headless run) pins it to a fixed instant; the local time
// follows the TZ of the process.
#include <cstdint>
#include <optional>

namespace platform {

struct CivilTime {
  int32_t year = 1970, month = 1, day = 1;  // month 1..12
  int32_t hour = 0, minute = 0, second = 0;
  bool daylightSaving = false;
};

// Seconds since 1970-01-01 00:00 UTC: the pinned instant, else now.
int64_t WallClockSeconds();
// Pins the wall clock to `seconds`; nullopt lets it run again.
void PinWallClock(std::optional<int64_t> seconds);
// The instant as local time (by the process's TZ) or as UTC.
CivilTime LocalTimeAt(int64_t seconds);
CivilTime UtcTimeAt(int64_t seconds);

}  // namespace platform
