// Frame pacing on the virtual clock: the periods of N frames of 1/60 s, the
// millisecond scheme with its skip rule, the fine scheme, and the speed
// factor of FrameSkip deciding which cycles draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "shell/frame_pacing.h"

namespace {

struct PeriodCase {
  std::string name;
  int32_t multiplier, period, threePeriods;
};

class PacingPeriods : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PacingPeriods, FollowTheFrameMultiplier) {
  FramePacing pacing;
  pacing.Start(GetParam().multiplier, 1000);
  EXPECT_EQ(pacing.periodMs, GetParam().period);
  EXPECT_EQ(pacing.nominalPeriodMs, GetParam().period);
  EXPECT_EQ(pacing.threePeriodMs, GetParam().threePeriods);
  EXPECT_EQ(pacing.lastDurations[2], GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Rates, PacingPeriods,
                         ::testing::Values(PeriodCase{"Sixty", 1, 17, 50}, PeriodCase{"Thirty", 2, 33, 100},
                                           PeriodCase{"Twenty", 3, 50, 149}),
                         [](const ::testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

// Runs `cycles` cycles in which the frame's work takes `workMs(cycle)`, the
// way the frame loop does: the draw decision becomes lastDrawn, and a drawn
// frame empties the speed accumulator. Returns the draw decisions.
class PacingRun {
 public:
  PacingRun(int32_t multiplier, int32_t measuredFps, float speed = 1.0f)
      : measuredFps_(measuredFps), speed_(speed) {
    pacing.Start(multiplier, clock.NowMillis());
  }
  template <class Work>
  std::vector<bool> Cycles(int count, Work workMs) {
    std::vector<bool> drawn;
    for (int i = 0; i < count; ++i) {
      pacing.Cycle(clock, speed_, measuredFps_, carry, [] { return true; });
      cycleEnds.push_back(clock.NowMicros());
      pacing.lastDrawn = pacing.drawThisFrame;
      if (pacing.drawThisFrame) pacing.speedAccumulator = 0;
      drawn.push_back(pacing.drawThisFrame != 0);
      clock.Advance(static_cast<int64_t>(workMs(i)) * 1000);
    }
    return drawn;
  }
  platform::VirtualClock clock{5'000'000};
  FramePacing pacing;
  int32_t carry = 0;
  std::vector<int64_t> cycleEnds;  // the clock as each cycle's pacing ended

 private:
  int32_t measuredFps_;
  float speed_;
};

TEST(FramePacing, FineSchemeHoldsCyclesOf16650MicrosecondsAndDrawsEach) {
  PacingRun run(1, 60);
  const int64_t start = run.clock.NowMicros();
  const std::vector<bool> drawn = run.Cycles(120, [](int) { return 3; });
  const int64_t perCycle = (run.clock.NowMicros() - start) / 120;
  EXPECT_GE(perCycle, 16650);
  EXPECT_LE(perCycle, 16700);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 120) << "the fine scheme never skips";
}

TEST(FramePacing, FineSchemeNeverSkipsEvenWhenLate) {
  PacingRun run(1, 60);
  const std::vector<bool> drawn = run.Cycles(30, [](int) { return 40; });
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 30);
}

TEST(FramePacing, MillisecondSchemeKeepsThreePeriodsOnAverage) {
  for (int32_t multiplier : {1, 2}) {
    PacingRun run(multiplier, 30);
    const int64_t start = run.clock.NowMillis();
    const std::vector<bool> drawn = run.Cycles(300, [](int) { return 2; });
    const double perCycle = static_cast<double>(run.clock.NowMillis() - start) / 300;
    EXPECT_NEAR(perCycle, run.pacing.threePeriodMs / 3.0, 0.5) << multiplier;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 300) << multiplier;
  }
}

TEST(FramePacing, LateCyclesNeverSkipTwoDrawsInARow) {
  PacingRun run(1, 30);
  const std::vector<bool> drawn = run.Cycles(200, [](int cycle) { return cycle % 7 == 3 ? 45 : 25; });
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_TRUE(drawn[i] || drawn[i - 1]) << "cycles " << i - 1 << " and " << i;
  EXPECT_LT(std::count(drawn.begin(), drawn.end(), true), 200) << "late cycles were never skipped";
}

TEST(FramePacing, ASingleLateCycleIsNotDrawnAndTheNextIs) {
  PacingRun run(1, 30);
  const std::vector<bool> drawn = run.Cycles(12, [](int cycle) { return cycle == 5 ? 60 : 1; });
  EXPECT_FALSE(drawn[6]) << "the cycle after the long frame is late";
  EXPECT_TRUE(drawn[7]) << "the second late cycle in a row is drawn";
  EXPECT_TRUE(drawn[8]);
}

// A frame held up for seconds (a box waiting for the player, a stalled
// window) is not made up by cycles in a hurry: the cycle after it runs at
// once, and from it one cycle a period again, in either scheme.
TEST(FramePacing, AfterAFrameHeldUpForSecondsTheCyclesKeepTheirPeriod) {
  for (int32_t fps : {30, 60}) {
    PacingRun run(1, fps);
    constexpr int64_t kHeldUpMicros = 5'000'000;
    run.Cycles(30, [](int cycle) { return cycle == 29 ? kHeldUpMicros / 1000 : 2; });
    const size_t heldUp = run.cycleEnds.size();
    const std::vector<bool> drawn = run.Cycles(60, [](int) { return 2; });
    EXPECT_LE(run.cycleEnds[heldUp] - run.cycleEnds[heldUp - 1] - kHeldUpMicros, 1000) << "no wait more, at " << fps;
    for (size_t i = heldUp + 1; i < run.cycleEnds.size(); ++i) {
      // The frame's work and the wait before the next frame.
      const int64_t gap = run.cycleEnds[i] - run.cycleEnds[i - 1];
      EXPECT_GE(gap, 16000) << "cycle " << i - heldUp << " after the hold-up, at " << fps;
      EXPECT_LE(gap, 17000) << "cycle " << i - heldUp << " after the hold-up, at " << fps;
    }
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), true), 60) << fps;
  }
}

struct SkipCase {
  std::string name;
  float speed;
  int every;
};

class FrameSkipDraws : public ::testing::TestWithParam<SkipCase> {};

TEST_P(FrameSkipDraws, OnlyEveryNthCycle) {
  for (int32_t fps : {30, 60}) {
    PacingRun run(1, fps, GetParam().speed);
    const std::vector<bool> drawn = run.Cycles(40, [](int) { return 1; });
    for (size_t i = 0; i < drawn.size(); ++i)
      EXPECT_EQ(drawn[i], (i + 1) % GetParam().every == 0) << "cycle " << i << " at " << fps;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameSkipDraws,
                         ::testing::Values(SkipCase{"FrameSkip0", 1.0f, 1}, SkipCase{"FrameSkip1", 0.5f, 2},
                                           SkipCase{"FrameSkip2", 0.25f, 4}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

}  // namespace
