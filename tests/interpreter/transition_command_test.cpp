// The run-transition command: when it captures the screen, how it waits
// while a transition shows, and the run-state fields it sets.
#include <gtest/gtest.h>

#include "builder/event_script_screen.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/run_state.h"

namespace interpreter_testing {
namespace {

constexpr int kWidth = 16, kHeight = 12;
constexpr uint32_t kRed = 0xFF0000, kBlack = 0x000000;

// Whether a capture took place is read from a colour: the screen is painted red and a fresh work
// graph is black, so red in the first work graph means the command copied the screen.
class TransitionCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // The renderer comes from the installed kit, so this must come before the first call of Kit()
    // and before the work graphs are made.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    Kit().SetScreenSize(kWidth, kHeight);
    g_runState.MakeWorkGraphs();
    // The screen shows red: a capture makes the captured screen red.
    Kit().SetDrawTarget(platform::Renderer::kScreen);
    Kit().DrawBox(0, 0, kWidth, kHeight, kRed, true);
  }
  void TearDown() override {
    // The run state is reset while the kit still exists, because its work graphs were made with
    // that kit.
    ResetRunState();
    platform::RemoveKit();
    InterpreterTest::TearDown();
  }
  static platform::Renderer& Kit() { return platform::TheKit().renderer(); }
  // The mask drops the top byte, so the pixel compares equal to the 24-bit colours whatever its
  // alpha is.
  static uint32_t Captured() { return Kit().PixelsOf(g_runState.workGraphs[0]).At(1, 1) & 0xFFFFFF; }

  // The wait gives the run a place to stop after the transition command, so a line above 0 after
  // one step means that the command finished.
  Vizu_Interpreter& RunTransitionThenWait() {
    EventScript script;
    RunTransition(script).Wait(100);
    Vizu_Interpreter& run = Run(script.Build());
    Step(run);
    return run;
  }
};

TEST_F(TransitionCommandTest, CapturesOnlyWhenNotFrozenNoWindowAndNotBusy) {
  struct Case {
    const char* name;
    uint8_t frozen, windowOpen;
    uint32_t captured;
  };
  const Case cases[] = {
      {"nothing prepared: the screen now", 0, 0, kRed},
      {"prepared: the screen the prepare command took", 1, 0, kBlack},
      {"a window is open: nothing is taken", 0, 1, kBlack},
  };
  for (const Case& c : cases) {
    // Each case ends with transferBusy at 1 and may leave a red capture. Without the reset the
    // next case would wait instead of running, and could pass or fail on the old picture.
    ResetRunState();
    g_runState.sceneNumber = SCENE_GAME;
    g_runState.MakeWorkGraphs();
    g_runState.screenFrozen = c.frozen;
    g_runState.windowOpen = c.windowOpen;
    Vizu_Interpreter& run = RunTransitionThenWait();
    EXPECT_EQ(Captured(), c.captured) << c.name;
    EXPECT_GT(run.line, 0) << c.name << ": done, the run went on to the wait";
    // The freeze is lifted and the transition started even in the cases that capture nothing.
    EXPECT_EQ(g_runState.screenFrozen, 0) << c.name;
    EXPECT_EQ(g_runState.transferBusy, 1) << c.name;
  }
}

TEST_F(TransitionCommandTest, WaitsWhileATransitionShowsThenSetsTheFields) {
  g_runState.transferBusy = 1;
  // The values 40 and 77 are unlike any default checked here, so finding them later in the
  // transition fields shows that they were copied from these settings.
  g_runState.transitionFramesSetting = 40;
  g_runState.transitionEnabled = 0;
  g_runState.ruleGraphKept = 77;
  EventScript script;
  RunTransition(script).Wait(100);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run, 3);
  EXPECT_EQ(run.line, 0) << "the line runs again each frame";
  EXPECT_EQ(Captured(), kBlack) << "a busy screen is not captured";
  EXPECT_EQ(g_runState.transitionFrames, -1) << "nothing set while busy";

  // The test ends the running transition by hand; the next step then does in one go all that the
  // three busy steps held back.
  g_runState.transferBusy = 0;
  Step(run);
  EXPECT_GT(run.line, 0);
  EXPECT_EQ(Captured(), kRed);
  EXPECT_EQ(g_runState.transferBusy, 1);
  EXPECT_EQ(g_runState.screenFrozen, 0);
  EXPECT_EQ(g_runState.transitionFramesLeft, 40);
  EXPECT_EQ(g_runState.transitionFramesDrawn, 40);
  EXPECT_EQ(g_runState.transitionFrames, 40);
  EXPECT_EQ(g_runState.transitionMode, 0) << "the rule image, not a plain fade";
  EXPECT_EQ(g_runState.transitionRuleGraph, 77);
}

}  // namespace
}  // namespace interpreter_testing
