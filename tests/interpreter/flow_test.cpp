// Flow control: labels and the loops a jump enters or leaves, erasing events.
#include "interpreter_fixture.h"

namespace interpreter_testing {
namespace {

using FlowTest = InterpreterTest;

TEST_F(FlowTest, AJumpOutOfALoopToALabelAbovePopsTheLoop) {
  // Indexes: label 0, debug text 1, loop 2, wait 3, loop end 4. The first step stops at the wait,
  // so inserting at 4 puts the jump next in line, still inside the loop.
  Vizu_Interpreter& run = Run(EventScript().Label("top").DebugText("top").Loop().Wait(1).LoopEnd().Build(), 1);
  Step(run);
  ASSERT_EQ(run.loopIndents.size(), 1u);
  // Inside the loop now: jump to the label above it.
  run.ownCommands.insert(run.ownCommands.begin() + 4, EventScript().JumpToLabel("top").Build()[0]);
  // The jump was built outside any loop, so it takes the indent of the body it now stands in.
  run.ownCommands[4].indent = 1;
  Step(run, 2);
  // The second pass enters the loop again, so one entry may be there; a jump that failed to pop
  // the old one would leave two.
  EXPECT_TRUE(run.loopIndents.size() <= 1u);
  EXPECT_GE(LogCount("top"), 2);
}

TEST_F(FlowTest, AJumpIntoAnEndlessLoopPushesIt) {
  // The jump passes over the loop start, so the entry checked below can only come from the jump
  // itself.
  std::vector<EventCommand> list =
      EventScript().JumpToLabel("in").Loop().DebugText("never").Label("in").DebugText("pass").Wait(1).LoopEnd().Build();
  Vizu_Interpreter& run = Run(list, 1);
  Step(run);
  ASSERT_EQ(run.loopIndents.size(), 1u);
  EXPECT_EQ(run.loopCounts.back(), ENDLESS_LOOP_COUNT);
  Step(run);
  EXPECT_EQ(LogCount("pass"), 2);
  EXPECT_EQ(LogCount("never"), 1) << "the loop end sends the run back to the loop start";
}

TEST_F(FlowTest, OfTwoEqualLabelsTheUpperWinsAlsoFromBetweenThem) {
  // The jump stands between the two labels: a search going down from it would find the lower one
  // first and log "lower".
  Vizu_Interpreter& run = Run(EventScript()
                                  .DebugText("start")
                                  .Label("x")
                                  .DebugText("upper")
                                  .Wait(1)
                                  .JumpToLabel("x")
                                  .Label("x")
                                  .DebugText("lower")
                                  .Build(),
                              1);
  Step(run, 2);
  EXPECT_EQ(LogCount("upper"), 2);
  EXPECT_EQ(LogCount("lower"), 0);
}

TEST_F(FlowTest, AJumpToAMissingLabelGoesOn) {
  Vizu_Interpreter& run = Run(EventScript().JumpToLabel("none").DebugText("after").Build(), 1);
  Step(run);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(FlowTest, BreakWithNoLoopEndBelowLeavesTheStacks) {
  // No loop end follows, so the break has nowhere to go and the loop's entry must stay.
  std::vector<EventCommand> list = EventScript().Command(CMD_LOOP).Command(CMD_BREAK_LOOP).Wait(5).Build();
  Vizu_Interpreter& run = Run(list, 1);
  Step(run);
  EXPECT_EQ(run.loopIndents.size(), 1u);
}

TEST_F(FlowTest, ErasingThisEventWithZeroFramesEndsTheRunAndTheNextStartsInTheSameStep) {
  // Event 2 is filled in before the next AddMapEvent, and the checks read g_mapEvents[0], so
  // nothing relies on this reference after the second add.
  Vizu_Event& self = AddMapEvent(2);
  self.commands = EventScript().EraseEvent(-1, 0).DebugText("never").Build();
  self.startRequested = 1;
  self.trigger = TRIGGER_AUTO;
  Vizu_Event& next = AddMapEvent(3);
  next.commands = EventScript().DebugText("next").Wait(5).Build();
  next.startRequested = 1;
  next.trigger = TRIGGER_AUTO;
  Vizu_Interpreter& main = Main();
  Step(main);
  EXPECT_EQ(g_mapEvents[0].opacity, 0);
  EXPECT_EQ(g_mapEvents[0].eraseLeft, 0);
  EXPECT_EQ(LogCount("never"), 0);
  // Event 3 is held by its wait of 5, so its id can still be read after the step.
  EXPECT_EQ(main.eventId, 3);
  // Event 2 is not started again: it is being erased.
}

TEST_F(FlowTest, ErasingAnotherEventCostsOneFrame) {
  // Added first, event 6 is g_mapEvents[0]. Its opacity of 200 is where the fade must start.
  Vizu_Event& other = AddMapEvent(6);
  other.opacity = 200;
  Vizu_Interpreter& run = Run(EventScript().EraseEvent(6, 30).DebugText("after").Build(), 1);
  AddMapEvent(1);
  Step(run);
  EXPECT_EQ(g_mapEvents[0].eraseTotal, 30);
  EXPECT_EQ(g_mapEvents[0].eraseStartOpacity, 200);
  EXPECT_EQ(LogCount("after"), 0);
  // The run goes on after one frame, not after the 30 of the fade.
  Step(run);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(FlowTest, ErasingThisEventFromACommonEventWithoutOneReportsAndGoesOnNextFrame) {
  Vizu_Interpreter& run = Run(EventScript().EraseEvent(-1, 0).DebugText("after").Build(), -1, 4);
  Step(run);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。");
  // The space after the 4 keeps a number such as 40 from matching.
  EXPECT_NE(reports_[0][1].find("コモンEv 4 "), std::string::npos);
  EXPECT_EQ(LogCount("after"), 0);
  Step(run);
  EXPECT_EQ(LogCount("after"), 1);
}

}  // namespace
}  // namespace interpreter_testing
