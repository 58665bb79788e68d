/*
 * Drives a virtual clock by hand and checks exact times and listener calls, then holds a real
 * clock only to a lower bound, since a sleep may overrun.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/time/clock.h"

namespace platform {
namespace {

TEST(VirtualClock, MovesOnlyWhenToldAndReportsEachStep) {
  VirtualClock clock(1000);
  std::vector<std::pair<int64_t, int64_t>> steps;
  clock.SetAdvanceListener([&](int64_t from, int64_t to) { steps.emplace_back(from, to); });

  EXPECT_EQ(clock.NowMicros(), 1000);
  EXPECT_EQ(clock.NowMicros(), 1000);
  clock.SleepMillis(16);
  clock.Advance(500);
  clock.Advance(0);   // no step
  clock.Advance(-5);  // time never goes back
  EXPECT_EQ(clock.NowMicros(), 1000 + 16000 + 500);
  // 17500 microseconds are 17.5 ms; expecting 17 pins down that the fraction is dropped.
  EXPECT_EQ(clock.NowMillis(), 17);
  // The sleep and the 500 step reach the listener; the calls with 0 and -5 add no entry.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0], std::make_pair(int64_t{1000}, int64_t{17000}));
  EXPECT_EQ(steps[1], std::make_pair(int64_t{17000}, int64_t{17500}));
}

TEST(SteadyClock, NeverGoesBackwardsAndSleepsAtLeastAsAsked) {
  SteadyClock clock;
  const int64_t before = clock.NowMicros();
  clock.SleepMicros(2000);
  EXPECT_GE(clock.NowMicros() - before, 2000);
}

}  // namespace
}  // namespace platform
