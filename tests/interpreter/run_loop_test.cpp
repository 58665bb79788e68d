// The run loop: the command budget, starting runs, return values, the text
// field, Clear and the waits.
#include "interpreter_fixture.h"

namespace interpreter_testing {
namespace {

using RunLoopTest = InterpreterTest;

// Microseconds, as the frame stamps are. It is a global because the clock is installed as a plain
// function, which can carry no state.
int64_t g_fakeNow = 0;
int64_t FakeClock() { return g_fakeNow; }

// The count of three includes the step that stopped the list, which leaves 2. Two more steps use
// those up without running a command, and the fourth step spends a second budget and reports
// again.
TEST_F(RunLoopTest, AnEndlessListIsStoppedByTheBudgetSleepsThreeFramesAndResumesAtItsLine) {
  Vizu_Interpreter& run = Run(EventScript().Loop().Command(CMD_NO_OPERATION).LoopEnd().Build(), 5);
  Step(run);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります");
  EXPECT_NE(reports_[0][2].find("マップEv 5 "), std::string::npos) << reports_[0][2];
  EXPECT_EQ(run.waitFrames, 2) << "three frames of sleep, the first of them this one";
  // Kept to show that sleeping does not move the line, so the loop is neither restarted nor
  // skipped.
  const int32_t stoppedAt = run.line;
  Step(run, 2);
  EXPECT_EQ(reports_.size(), 1u) << "asleep for two more frames";
  EXPECT_EQ(run.line, stoppedAt);
  Step(run);
  EXPECT_EQ(reports_.size(), 2u) << "the loop runs on from where it was";
}

struct FrameTimeCase {
  int32_t multiplier;
  int64_t elapsedMs;
  bool timeLine;
};

// Deriving from the fixture gives each case a fresh set-up, with its own empty report list.
class BudgetFrameTime : public RunLoopTest, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(BudgetFrameTime, TheFrameTimeLineNeedsSeventeenPeriods) {
  const FrameTimeCase c = GetParam();
  g_frameMultiplier = c.multiplier;
  g_runState.frameStamps[0] = 1'000'000;
  // The frame is made to look elapsedMs old: 17 ms puts the clock 17'000 past the stamp.
  g_fakeNow = 1'000'000 + c.elapsedMs * 1000;
  SetInterpreterClock(FakeClock);
  // A loop with an empty body still uses up the budget, as its own commands count.
  Vizu_Interpreter& run = Run(EventScript().Loop().LoopEnd().Build(), 5);
  Step(run);
  ASSERT_EQ(reports_.size(), 1u);
  // The report has its second text in both cases; it is empty when the frame was not long enough.
  EXPECT_EQ(!reports_[0][1].empty(), c.timeLine) << reports_[0][1];
  if (c.timeLine) {
    EXPECT_NE(reports_[0][1].find(std::to_string(c.elapsedMs) + " ms"), std::string::npos);
    // The period printed is 16 ms times the multiplier, though the line only appears from 17 ms
    // times the multiplier on.
    EXPECT_NE(reports_[0][1].find(std::to_string(16 * c.multiplier) + "ms"), std::string::npos);
  }
}

// Each pair sits on both sides of the limit. With multiplier 2 the limit is 2 * 17 = 34, so 33 ms
// gives no line although it exceeds the printed 32 ms.
INSTANTIATE_TEST_SUITE_P(Clock, BudgetFrameTime,
                         ::testing::Values(FrameTimeCase{1, 16, false}, FrameTimeCase{1, 17, true},
                                           FrameTimeCase{2, 33, false}, FrameTimeCase{2, 34, true}));

// Both starts are due in the same step. The reservation wins, and the map event's request is not
// lost but waits until the reserved event has ended.
TEST_F(RunLoopTest, AReservationRunsBeforeAMapEventsStartRequest) {
  SetCommon(1, EventScript().Wait(2).Build());
  Vizu_Event& event = AddMapEvent(3);
  event.commands = EventScript().Wait(2).Build();
  event.startRequested = 1;
  Vizu_Interpreter& main = Main();
  // Holds the number of the reserved common event; -1 means that none is reserved.
  g_runState.startingEventMark = 1;
  Step(main);
  EXPECT_EQ(main.commonEventNumber, 1);
  EXPECT_EQ(g_runState.startingEventMark, -1);
  Step(main, 3);
  EXPECT_EQ(main.eventId, 3) << "the map event starts once the reserved one ended";
  EXPECT_EQ(main.commonEventNumber, -1);
}

TEST_F(RunLoopTest, AReservationNamingNoCommonEventIsDropped) {
  Vizu_Interpreter& main = Main();
  // No common event 40 was set up. The mark must be cleared all the same, or the same failing
  // start would be tried again in later steps.
  g_runState.startingEventMark = 40;
  Step(main);
  EXPECT_FALSE(main.Running());
  EXPECT_EQ(g_runState.startingEventMark, -1);
}

struct TurnCase {
  uint8_t directionFix;
  int16_t startDirection, runningDirection;
};

class ActionKeyTurn : public RunLoopTest, public ::testing::WithParamInterface<TurnCase> {};

// The player at x 0 and the event at x 8 share a row, so facing the player means direction 4. The
// first direction must come back when the run ends, and an event with its direction fixed must not
// turn at all.
TEST_P(ActionKeyTurn, AnActionKeyEventFacesThePlayerAndTurnsBackAtTheEnd) {
  const TurnCase c = GetParam();
  g_player.x = 0;
  g_player.y = 4;
  Vizu_Event& event = AddMapEvent(2);
  event.x = 8;
  event.y = 4;
  event.direction = c.startDirection;
  event.directionFix = c.directionFix;
  event.trigger = TRIGGER_ACTION_KEY;
  event.commands = EventScript().Wait(1).Build();
  event.startRequested = 1;
  Vizu_Interpreter& main = Main();
  Step(main);
  EXPECT_EQ(g_mapEvents[0].direction, c.runningDirection);
  EXPECT_EQ(g_mapEvents[0].startRequested, 0);
  Step(main, 3);
  EXPECT_FALSE(main.Running());
  EXPECT_EQ(g_mapEvents[0].direction, c.startDirection);
  EXPECT_EQ(g_mapEvents[0].stopCountAlways, 0);
}

// The first event turns from 2 to 4 and back; the second has directionFix set and stays at 2.
INSTANTIATE_TEST_SUITE_P(Fix, ActionKeyTurn, ::testing::Values(TurnCase{0, 2, 4}, TurnCase{1, 2, 2}));

TEST_F(RunLoopTest, AnAutoStartConditionOnACommonSelfVariableReadsItsOwnSlot) {
  // Event 4 exists so that its slot 12 can hold the matching value as a decoy.
  SetCommon(4, EventScript().Wait(5).Build());
  CommonEvent& auto4 = SetCommon(3, EventScript().Wait(5).Build());
  // The low four bits hold the start kind and the bits above them the comparison, here 2 for
  // equality.
  auto4.trigger = COMMON_START_AUTO | (2 << 4);  // =
  // Slot 12 of the event that owns the condition, so for event 3 it must resolve to COMMON_SELF +
  // 3 * 100 + 12.
  auto4.conditionVariable = 1'600'012;
  auto4.compareValue = 9;
  g_variables.SetNumber(COMMON_SELF + 4 * 100 + 12, 9);  // another event's slot
  Vizu_Interpreter& main = Main();
  Step(main);
  EXPECT_FALSE(main.Running()) << "another event's slot 12 is not read";
  g_variables.SetNumber(COMMON_SELF + 3 * 100 + 12, 9);
  Step(main);
  EXPECT_EQ(main.commonEventNumber, 3);
}

// The type of the returned value follows the callee's return slot: slot 7 holds text and slot 2 a
// number. The callees' lists are empty, so the values stored beforehand must survive the call
// itself.
TEST_F(RunLoopTest, ReturnValuesGoFromAStringSlotAsTextAndFromANumberSlotAsANumber) {
  CommonEvent& text = SetCommon(1, EventScript().Build());
  text.returnSlot = 7;
  CommonEvent& number = SetCommon(2, EventScript().Build());
  number.returnSlot = 2;
  // Event 1, slot 7: 1 * 100 + 7. The next line is event 2, slot 2.
  g_variables.SetString(COMMON_SELF + 107, nullptr, "seven");
  g_variables.SetNumber(COMMON_SELF + 202, 22);
  Vizu_Interpreter& run =
      Run(EventScript().Call(500'001, {}, {}, STRING + 3).Call(500'002, {}, {}, NORMAL + 4).Wait(5).Build(), 1);
  Step(run);
  EXPECT_EQ(g_variables.GetString(STRING + 3), "seven");
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 4), 22);
  // Both calls began and ended within one step, so neither a target nor a child run may be left
  // behind.
  EXPECT_EQ(run.returnTarget, 0);
  EXPECT_EQ(run.child(), nullptr);
}

class FakeField final : public TextInputField {
 public:
  FakeField(int32_t state, std::string text) : state_(state), text_(std::move(text)) {}
  int32_t State() override { return state_; }
  std::string Text() override { return text_; }

 private:
  int32_t state_;
  std::string text_;
};

struct FieldCase {
  int32_t state;
  std::string typed;
  std::string written;
};

class TextField : public RunLoopTest, public ::testing::WithParamInterface<FieldCase> {};

// Confirming appends the typed text to the initial one, while cancelling writes the initial text
// alone. Either way the field is released and the input flag drops, or the run would stay held.
TEST_P(TextField, AFinishedFieldWritesItsTextToTheTarget) {
  const FieldCase c = GetParam();
  Vizu_Interpreter& run = Run(EventScript().Wait(5).Build(), 1);
  run.textField = std::make_unique<FakeField>(c.state, c.typed);
  run.textFieldTarget = STRING + 1;
  run.textFieldText = "initial";
  g_runState.textInputActive = 1;
  Step(run);
  EXPECT_EQ(g_variables.GetString(STRING + 1), c.written);
  EXPECT_EQ(run.textField, nullptr);
  EXPECT_EQ(g_runState.textInputActive, 0);
}

// A typed backslash becomes the bytes 01 02 01, and a typed 01 byte is dropped. The expected
// literal is split before `b` because `\x01b` would be read as a single hex escape.
INSTANTIATE_TEST_SUITE_P(States, TextField,
                         ::testing::Values(FieldCase{TEXT_FIELD_CANCELLED, "typed", "initial"},
                                           FieldCase{TEXT_FIELD_CONFIRMED, "a\\b", "initiala\x01\x02\x01" "b"},
                                           FieldCase{TEXT_FIELD_CONFIRMED, "x\x01y", "initialxy"}));

// While the state is editing, the step returns before the list's first command and keeps the field
// for the next frame.
TEST_F(RunLoopTest, AnEditingFieldHoldsTheRun) {
  Vizu_Interpreter& run = Run(EventScript().DebugText("after").Build(), 1);
  run.textField = std::make_unique<FakeField>(TEXT_FIELD_EDITING, "");
  Step(run);
  EXPECT_EQ(LogCount("after"), 0);
  EXPECT_NE(run.textField, nullptr);
}

// Only the first 50 branch states are reset, so 49 and 50 are checked as the two sides of the
// border. The line is kept as well: code that reuses a cleared run cannot count on it being 0.
TEST_F(RunLoopTest, ClearKeepsBranchStatesFiftyOnAndTheLine) {
  Vizu_Interpreter& run = Run(EventScript().Build(), 1);
  run.branchStates.fill(7);
  run.line = 4;
  run.Clear();
  EXPECT_EQ(run.branchStates[0], 0);
  EXPECT_EQ(run.branchStates[49], 0);
  EXPECT_EQ(run.branchStates[50], 7);
  EXPECT_EQ(run.branchStates[499], 7);
  EXPECT_EQ(run.line, 4);
  EXPECT_EQ(run.eventId, -1);
  EXPECT_FALSE(run.Running());
}

// Each wait holds the run; the frame wait comes after all of these but the
// transfer and restart ones, so it is not counted down while they hold.
struct WaitCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and reach other state
  // through globals.
  void (*set)(Vizu_Interpreter&);
  bool beforeFrames;
};

class Waits : public RunLoopTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, EachWaitHoldsTheRunInItsOrder) {
  const WaitCase c = GetParam();
  Vizu_Interpreter& run = Run(EventScript().DebugText("ran").Build(), 1);
  // Shows how far the step got: still 5 means an earlier wait returned first, 4 means the frame
  // wait was reached and counted down.
  run.waitFrames = 5;
  c.set(run);
  Step(run);
  EXPECT_EQ(LogCount("ran"), 0) << c.name;
  EXPECT_EQ(run.waitFrames, c.beforeFrames ? 5 : 4) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Order, Waits,
    ::testing::Values(WaitCase{"download", [](Vizu_Interpreter& r) { r.waitDownload = 1; }, true},
                      WaitCase{"window", [](Vizu_Interpreter& r) { r.waitWindow = true; }, true},
                      WaitCase{"transition",
                               [](Vizu_Interpreter&) {
                                 // This wait hangs on the global transfer state, not on a field of
                                 // the run.
                                 g_runState.transferBusy = 1;
                                 g_runState.captureRequest = 1;
                               },
                               true},
                      WaitCase{"all routes",
                               [](Vizu_Interpreter& r) {
                                 // The flag alone is not the whole condition; a route must also be
                                 // under way, here the player's.
                                 r.waitAllRoutes = true;
                                 g_player.forcedRouteActive = 1;
                               },
                               true},
                      WaitCase{"scroll",
                               [](Vizu_Interpreter& r) {
                                 // Likewise, the scroll needs some distance left to go.
                                 r.waitScroll = true;
                                 g_map.scrollRestX = 3;
                               },
                               true},
                      WaitCase{"frames", [](Vizu_Interpreter&) {}, false}),
    [](const ::testing::TestParamInfo<WaitCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so `all routes`
      // becomes `all_routes`.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(RunLoopTest, APendingTransferAndTheRestartSceneHoldTheRunAfterTheFrameWait) {
  Vizu_Interpreter& run = Run(EventScript().DebugText("ran").Build(), 1);
  g_runState.transferPending = 1;
  g_runState.transferMap = 9;
  Step(run);
  EXPECT_EQ(LogCount("ran"), 0);
  // Cleared first, so that in the next step the restart scene alone holds the run. transferMap
  // stays at 9, which shows that the pending flag is what counts.
  g_runState.transferPending = 0;
  g_runState.sceneNumber = SCENE_RESTART;
  Step(run);
  EXPECT_EQ(LogCount("ran"), 0);
  g_runState.sceneNumber = SCENE_GAME;
  // The holds only postponed the list: its text is logged exactly once, when nothing stands in the
  // way.
  Step(run);
  EXPECT_EQ(LogCount("ran"), 1);
}

}  // namespace
}  // namespace interpreter_testing
