// The demo's computing common events in a whole run with the game's seam
// (the pre-compiler on): the opening's starting values and the clock after
// 600 frames.
#include <gtest/gtest.h>

#include "data/database.h"
#include "demo_variables.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"

namespace {

using game_testing::GameEventsRunTest;

constexpr int32_t NORMAL = 2'000'000;
constexpr int32_t RUN_FRAMES = 600;

class VariablesDemoTest : public GameEventsRunTest {
 protected:
};

TEST_F(VariablesDemoTest, TheOpeningComputesItsValuesAndTheClockCountsSeconds) {
  // The opening starts once "New game" has ended the title; the clock runs
  // from the first frame.
  StartNewGame();
  EXPECT_EQ(Run(RUN_FRAMES), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_variables.GetNumber(NORMAL + DEMO_GOLD_VARIABLE), DEMO_OPENING_PASSES * DEMO_GOLD_PER_PASS);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + DEMO_PASSES_VARIABLE), DEMO_OPENING_PASSES);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + DEMO_RICH_VARIABLE), 1);
  EXPECT_EQ(g_variableDb.GetInt(DEMO_PROGRESS_TYPE, 0, 0), DEMO_OPENING_PASSES / DEMO_PASSES_PER_LEVEL);
  const int32_t frames = g_variables.GetNumber(NORMAL + DEMO_CLOCK_FRAMES_VARIABLE);
  const int32_t seconds = g_variables.GetNumber(NORMAL + DEMO_CLOCK_SECONDS_VARIABLE);
  EXPECT_LT(frames, DEMO_FRAMES_PER_SECOND);
  const int32_t clockFrames = seconds * DEMO_FRAMES_PER_SECOND + frames;
  EXPECT_GE(clockFrames, RUN_FRAMES - 5) << "the clock counted every frame it ran";
  EXPECT_LE(clockFrames, RUN_FRAMES);
  EXPECT_EQ(seconds, clockFrames / DEMO_FRAMES_PER_SECOND);
  // The clock ran prepared: its operation became a fast code.
  ASSERT_GT(g_commonEvents.size(), static_cast<size_t>(DEMO_CLOCK_EVENT));
  EXPECT_EQ(g_commonEvents[DEMO_CLOCK_EVENT].commands[1].code(), 210010);
}

}  // namespace
