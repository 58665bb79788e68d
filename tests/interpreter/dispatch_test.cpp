// The dispatcher on tiny lists: loops, cases, reservations, the chip
// settings, the shake, codes that run on in the same frame, the return to
// the title.
#include "interpreter_fixture.h"

namespace interpreter_testing {
namespace {

using DispatchTest = InterpreterTest;

// One row of the table: the list is played for a single frame and passes is the number of "pass"
// lines the log must then hold. The name is printed when a check fails, since the test itself is
// only numbered.
struct LoopCase {
  const char* name;
  std::vector<EventCommand> list;
  int32_t passes;  // how often "pass" is logged
};

class Loops : public DispatchTest, public ::testing::WithParamInterface<int> {};

std::vector<LoopCase> LoopCases() {
  // The expected counts follow from the nesting. In the break row the inner loop logs once before
  // it is left, and the outer loop of 2 enters it twice, so 1 x 2 = 2. In the continue row both
  // passes log and jump before "never"; the second continue has no pass left and leaves the loop.
  return {
      {"count 0", EventScript().LoopCount(0).DebugText("pass").LoopEnd().Build(), 0},
      {"count 3", EventScript().LoopCount(3).DebugText("pass").LoopEnd().Build(), 3},
      {"continue at the last pass leaves",
       EventScript().LoopCount(2).DebugText("pass").ContinueLoop().DebugText("never").LoopEnd().Build(), 2},
      {"break leaves the inner loop only",
       EventScript().LoopCount(2).Loop().DebugText("pass").BreakLoop().LoopEnd().LoopEnd().Build(), 2},
      {"a loop end without a loop does nothing", EventScript().LoopEnd().DebugText("pass").Build(), 1},
      {"a continue without a loop does nothing", EventScript().ContinueLoop().DebugText("pass").Build(), 1},
      {"codes 0, 103 and unknown codes run on in the same frame",
       EventScript().Command(0).Command(CMD_NO_OPERATION).Command(55555).Command(1000).DebugText("pass").Build(),
       1},
  };
}

TEST_P(Loops, TheBodyRunsAsOftenAsTheLoopSays) {
  // The parameter is an index into a table that is built anew for each test.
  const LoopCase c = LoopCases()[static_cast<size_t>(GetParam())];
  Vizu_Interpreter& run = Run(c.list, 1);
  Step(run);
  EXPECT_EQ(LogCount("pass"), c.passes) << c.name;
  EXPECT_EQ(LogCount("never"), 0) << c.name;
  EXPECT_FALSE(run.Running()) << c.name << ": the list ran to its end in one frame";
  // Each way out of a loop has to take its entry off loopIndents. A leftover entry would make a
  // later loop end or continue act on a loop that is already over.
  EXPECT_TRUE(run.loopIndents.empty()) << c.name;
}

// The range must match the number of rows in LoopCases, now 7. A row added without raising the end
// is never run, and an end beyond the table would index past it.
INSTANTIATE_TEST_SUITE_P(Lists, Loops, ::testing::Range(0, 7));

TEST_F(DispatchTest, ASecondCaseWithTheSameNumberIsSkipped) {
  Vizu_Interpreter& run =
      Run(EventScript().Branch().Case(2).DebugText("first").Case(2).DebugText("second").BranchEnd().Build(), 1);
  // The state at indent 0 is set by hand to 2, so Case(2) is the one taken. Taking it changes the
  // state to BRANCH_CLOSED, which no longer equals 2, and that is why the second Case(2) is passed
  // over.
  run.branchStates[0] = 2;
  Step(run);
  EXPECT_EQ(LogCount("first"), 1);
  EXPECT_EQ(LogCount("second"), 0);
  EXPECT_EQ(run.branchStates[0], BRANCH_CLOSED);
}

TEST_F(DispatchTest, ACaseAtANegativeIndentLeavesTheBranchStatesAlone) {
  std::vector<EventCommand> list = EventScript().Command(CMD_CASE_PLAIN, {0}).DebugText("after").Build();
  // An indent of -3 would index in front of branchStates, so the case must neither read nor write
  // a state there. Both commands get the same indent and so stay on one level.
  list[0].indent = -3;
  list[1].indent = -3;
  Vizu_Interpreter& run = Run(list, 1);
  const auto before = run.branchStates;
  Step(run);
  EXPECT_EQ(run.branchStates, before);
}

// target is the operand of the reserve command, runningCommon the common event the list runs as,
// and mark the expected startingEventMark.
struct ReserveCase {
  int32_t target;
  int32_t runningCommon;
  int32_t mark;
};

class Reservations : public DispatchTest, public ::testing::WithParamInterface<ReserveCase> {};

TEST_P(Reservations, RelativeReservationsCountFromTheRunningCommonEvent) {
  const ReserveCase c = GetParam();
  // Common event 4 is filled so that the relative targets have an upper end to meet.
  SetCommon(4, EventScript().Build());
  Vizu_Interpreter& run = Run(EventScript().ReserveEvent(c.target).Build(), -1, c.runningCommon);
  Step(run);
  EXPECT_EQ(g_runState.startingEventMark, c.mark);
}

// A target near 600'100 is an offset from the running common event. With 3 running, 600'100 gives
// 3 and 600'099 gives 2, while 600'500 would give 403 and ends at 4. With 0 running, 600'099 stays
// at 0 instead of going to -1. A target such as 500'002 is absolute and gives 2.
INSTANTIATE_TEST_SUITE_P(Targets, Reservations,
                         ::testing::Values(ReserveCase{600'100, 0, 0}, ReserveCase{600'099, 0, 0},
                                           ReserveCase{600'100, 3, 3}, ReserveCase{600'099, 3, 2},
                                           ReserveCase{600'500, 3, 4}, ReserveCase{500'002, 0, 2}));

// The end record that closes every list is no command: a page with only that
// has nothing to run and is not started.
TEST_F(DispatchTest, ReservingAMapEventSetsItsStartRequestWhenItHasCommandsAndIsNotBeingErased) {
  // Each event is filled before the next one is added, so no reference is used after g_mapEvents
  // has grown again.
  Vizu_Event& live = AddMapEvent(4);
  live.commands = EventScript().Wait(1).Build();
  Vizu_Event& erased = AddMapEvent(5);
  erased.commands = EventScript().Wait(1).Build();
  erased.eraseLeft = 3;
  Vizu_Event& endOnly = AddMapEvent(6);
  endOnly.commands = EventScript().Build();
  // Build adds the end record by itself. The check makes sure this event really covers the case of
  // a list with one record and not that of an empty list.
  ASSERT_EQ(endOnly.commands.size(), 1u);
  Vizu_Interpreter& run =
      Run(EventScript().ReserveEvent(4).ReserveEvent(5).ReserveEvent(6).ReserveEvent(77).Build(), 1);
  Step(run);
  // The indexes follow the order of adding: 0 is event 4, 1 is event 5 and 2 is event 6. The
  // reservation of 77 names no event and must pass without effect.
  EXPECT_EQ(g_mapEvents[0].startRequested, 1);
  EXPECT_EQ(g_mapEvents[1].startRequested, 0);
  EXPECT_EQ(g_mapEvents[2].startRequested, 0);
}

TEST_F(DispatchTest, ChipSettingMinusAMillionRestoresTheSettings) {
  // The two lists differ in every place, so a restore that copies only part of them is noticed.
  g_map.tileFlagsAtSetup = {1, 2, 3};
  g_map.tileFlags = {9, 9, 9};
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_CHANGE_CHIP_SETTING, {-1'000'000, 0}).Build(), 1);
  Step(run);
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g_runState.tilesetRefresh, 1);
}

TEST_F(DispatchTest, ShakeX23WithNineShakesTenFramesWithPowerEightAndSpeedFour) {
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_SHAKE_SCREEN, {0x23, 9}).Build(), 1);
  Step(run);
  EXPECT_EQ(g_map.shakeX.power, 8);
  EXPECT_EQ(g_map.shakeX.speed, 4);
  // The shake lasts one frame more than the operand says: 9 gives 10.
  EXPECT_EQ(g_map.shakeX.framesLeft, 10);
  EXPECT_EQ(g_map.shakeX.active, 1);
  // Only the X axis may start. The code 0x100 in a later test is the one that shakes Y.
  EXPECT_EQ(g_map.shakeY.active, 0);
}

// A chip number read from a variable of old data is shifted by 16; the
// largest value names no chip setting and changes nothing.
TEST_F(DispatchTest, AChipSettingForTheLargestVariableChipChangesNothing) {
  g_map.tileFlags = {9, 9, 9};
  // INT32_MAX plus the shift of 16 does not fit into 32 bits, so the sum must not wrap round to a
  // number that names a chip.
  g_variables.variableSets[0].assign(1, INT32_MAX);
  // The version is what makes the data count as old. It is global and is set back right after the
  // step, so that later tests do not run with the shift.
  g_editorVersion = 200;
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_CHANGE_CHIP_SETTING, {NORMAL, 5}).Build(), 1);
  Step(run);
  g_editorVersion = 0;
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{9, 9, 9}));
  // The refresh is requested even though no flag changed.
  EXPECT_EQ(g_runState.tilesetRefresh, 1);
}

// A duration read from a variable that holds the largest value shakes for
// as long as a value can say, not for a negative count.
TEST_F(DispatchTest, AShakeForTheLargestValueKeepsThatValue) {
  g_variables.variableSets[0].assign(1, INT32_MAX);
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_SHAKE_SCREEN, {0x100, NORMAL}).Build(), 1);
  Step(run);
  // The frame count is normally the operand plus one, which would overflow here, so it stays at
  // the limit.
  EXPECT_EQ(g_map.shakeY.framesLeft, INT32_MAX);
  EXPECT_EQ(g_map.shakeY.active, 1);
}

TEST_F(DispatchTest, ReturnToTitleSetsSceneZeroAndReason2) {
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_RETURN_TO_TITLE).DebugText("after").Build(), 1);
  Step(run);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_RESTART);
  EXPECT_EQ(g_variables.GetSystemValue(120), 2);
  // The list ends in the same frame, so the command behind the return is not reached.
  EXPECT_FALSE(run.Running());
  EXPECT_EQ(LogCount("after"), 0);
}

TEST_F(DispatchTest, AWaitStopsTheFrameAndCountsDownFromTheNext) {
  // The first step runs the wait itself and the second only counts, so with Wait(2) the next
  // command runs in the third step.
  Vizu_Interpreter& run = Run(EventScript().Wait(2).DebugText("after").Build(), 1);
  Step(run);
  Step(run);
  EXPECT_EQ(LogCount("after"), 0);
  Step(run);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(DispatchTest, TheVoiceCommandReportsAndGoesOn) {
  Vizu_Interpreter& run = Run(EventScript().Command(CMD_VOICE).DebugText("after").Build(), 1);
  Step(run);
  // The size is asserted first because the next line reads the first report.
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][1], "この処理は実行されません。");
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(DispatchTest, EveryCodeHasAName) {
  // The codes are samples from different number ranges. An unknown code yields an empty name, as
  // 55555 shows, which the loop table also runs through without effect.
  for (int32_t code : {CMD_END, 101, 106, 170, 210, 300, 499, 10001, 111003, 210012, 250101, 498001})
    EXPECT_FALSE(EventCommandName(code).empty()) << code;
  EXPECT_TRUE(EventCommandName(55555).empty());
}

}  // namespace
}  // namespace interpreter_testing
