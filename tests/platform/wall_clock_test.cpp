// The calendar time the game reads: an instant as local time by the
// process's TZ (in a zone with daylight-saving time, in summer and winter,
// and in one without), and as UTC.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/time/wall_clock.h"

namespace platform {
namespace {

// TZ set for as long as the object lives; the process's own given back
// after, unset where it was.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* before = getenv("TZ")) before_ = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (before_) {
      setenv("TZ", before_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> before_;
};

// Zones written as POSIX rules, so that they need no zone files: central
// Europe, on summer time from the last Sunday of March to the last of
// October, and Japan, with none.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kJapan = "JST-9";

constexpr int64_t kJuly15th2024At123456Utc = 1721046896;
constexpr int64_t kJanuary20th2024At2330Utc = 1705793400;
constexpr int64_t kLastSecondOf2024Utc = 1735689599;

struct LocalTimeRow {
  const char* name;
  const char* zone;  // nullptr: the instant as UTC
  int64_t instant;
  CivilTime expected;
};

void PrintTo(const LocalTimeRow& row, std::ostream* out) { *out << row.name; }

const LocalTimeRow kLocalTimeRows[] = {
    {"SummerTimeInForce", kCentralEurope, kJuly15th2024At123456Utc, {2024, 7, 15, 14, 34, 56, true}},
    {"WinterInAZoneWithSummerTime", kCentralEurope, kJanuary20th2024At2330Utc, {2024, 1, 21, 0, 30, 0, false}},
    {"SummerInAZoneWithoutSummerTime", kJapan, kJuly15th2024At123456Utc, {2024, 7, 15, 21, 34, 56, false}},
    {"IntoTheNextYear", kJapan, kLastSecondOf2024Utc, {2025, 1, 1, 8, 59, 59, false}},
    {"December", kCentralEurope, kLastSecondOf2024Utc - 3600, {2024, 12, 31, 23, 59, 59, false}},
    {"Utc", nullptr, kJuly15th2024At123456Utc, {2024, 7, 15, 12, 34, 56, false}},
};

class LocalTime : public ::testing::TestWithParam<LocalTimeRow> {};

TEST_P(LocalTime, IsTheCalendarTimeOfTheZoneWithItsSummerTime) {
  const LocalTimeRow& row = GetParam();
  // UTC is asked in a zone with summer time in force, where it has none.
  const ScopedTimeZone zone(row.zone ? row.zone : kCentralEurope);
  const CivilTime time = row.zone ? LocalTimeAt(row.instant) : UtcTimeAt(row.instant);
  EXPECT_EQ(time.year, row.expected.year);
  EXPECT_EQ(time.month, row.expected.month);
  EXPECT_EQ(time.day, row.expected.day);
  EXPECT_EQ(time.hour, row.expected.hour);
  EXPECT_EQ(time.minute, row.expected.minute);
  EXPECT_EQ(time.second, row.expected.second);
  EXPECT_EQ(time.daylightSaving, row.expected.daylightSaving);
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTime, ::testing::ValuesIn(kLocalTimeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The zone is read at each call: a TZ changed while the game runs is heeded.
TEST(LocalTime, FollowsATimeZoneChangedBetweenCalls) {
  const ScopedTimeZone europe(kCentralEurope);
  EXPECT_EQ(LocalTimeAt(kJuly15th2024At123456Utc).hour, 14);
  const ScopedTimeZone japan(kJapan);
  EXPECT_EQ(LocalTimeAt(kJuly15th2024At123456Utc).hour, 21);
}

}  // namespace
}  // namespace platform
