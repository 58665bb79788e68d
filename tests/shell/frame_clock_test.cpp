// The frame clock on the virtual clock: the measured rate over two
// half-second buckets, and the play time in whole seconds without losing
// the remainder.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "shell/frame_clock.h"
#include "state/system_state.h"
#include "../state/shell_state_fixture.h"

namespace {

class FrameClockTest : public shell_testing::ShellStateTest {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    ResetFrameClock();
    auto backend = std::make_unique<platform::HeadlessBackend>(nullptr);
    clock_ = &backend->clock();
    platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
  }
  void TearDown() override {
    platform::RemoveKit();
    ResetFrameClock();
    ShellStateTest::TearDown();
  }
  // `cycles` ticks `stepMs` apart; the last measured rate.
  int32_t Tick(int cycles, int stepMs) {
    int32_t rate = 0;
    for (int i = 0; i < cycles; ++i) {
      rate = TickFrameClock(true);
      clock_->Advance(stepMs * 1000);
    }
    return rate;
  }
  platform::VirtualClock* clock_ = nullptr;
};

TEST_F(FrameClockTest, MeasuredRateCountsCyclesOfTheLastSecond) {
  EXPECT_NEAR(Tick(180, 16), 62, 2);
  EXPECT_EQ(g_system.measuredFps, TickFrameClock(false));
  EXPECT_NEAR(Tick(120, 33), 30, 2);
}

TEST_F(FrameClockTest, PlayTimeAdvancesInWholeSecondsKeepingTheRemainder) {
  TickFrameClock(true);
  clock_->Advance(2'500'000);
  TickFrameClock(false);
  EXPECT_EQ(g_system.playSeconds, 2);
  EXPECT_EQ(g_system.secondMillis, 500);
  clock_->Advance(600'000);
  TickFrameClock(false);
  EXPECT_EQ(g_system.playSeconds, 3) << "the half second left over counts toward the next";
  EXPECT_EQ(g_system.secondMillis, 100);
}

}  // namespace
