// The pre-compiler's rewrites, read through the prepared dump: inert runs,
// debug texts, the "ValWatch:" switch, fast divisions, branches it leaves
// alone, labels, counted loops, continues, and preparing twice.
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/headless_window.h"
#include "platform/kit.h"
#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

// Feeds small command lists to the pre-compiler and compares the text of single prepared commands:
// the code, then the jump slots and bound cells if there are some. A rewrite changes commands in
// place and keeps their positions, so the numbers given to Line and the targets in the jump slots
// are indexes into the list as written. Test play is switched off after the base set-up because it
// decides what happens to a "ValWatch:" text; the caption test sets it for itself.
class PreparationTest : public PreparedTest {
 protected:
  void SetUp() override {
    PreparedTest::SetUp();
    g_testPlay = 0;
  }
};

TEST_F(PreparationTest, ThreeNoOperationsBecomeOneJumpAndASingleOneStays) {
  Prepare(EventScript()
              .Command(CMD_NO_OPERATION)
              .Command(CMD_NO_OPERATION)
              .Command(CMD_NO_OPERATION)
              .Wait(1)
              .Command(CMD_NO_OPERATION)
              .Wait(1)
              .Build());
  EXPECT_EQ(Line(0), "code 103000 FAST_JUMP jumps [2]");
  EXPECT_EQ(Line(1), "code 103 CMD_NO_OPERATION");
  EXPECT_EQ(Line(4), "code 103 CMD_NO_OPERATION");
}

TEST_F(PreparationTest, OutsideATestPlayDebugTextsDropButAMessageBoxStays) {
  Prepare(EventScript()
              .DebugText("ValWatch:2000000")
              .Wait(1)
              .DebugText("MessageBox:hello")
              .Wait(1)
              .DebugText("one")
              .DebugText("two")
              .Wait(1)
              .Build());
  EXPECT_EQ(Line(0), "code 103 CMD_NO_OPERATION");
  EXPECT_EQ(Line(2), "code 106 CMD_DEBUG_TEXT");
  EXPECT_EQ(Line(4), "code 103000 FAST_JUMP jumps [5]");
}

// The message box splits the run, so "one" counts as a lone text and becomes a no-operation
// instead of a jump.
TEST_F(PreparationTest, AMessageBoxInsideARunOfTextsIsNotJumpedOver) {
  Prepare(EventScript().DebugText("one").DebugText("MessageBox:shown").DebugText("two").Wait(1).Build());
  EXPECT_EQ(Line(0), "code 103 CMD_NO_OPERATION");
  EXPECT_EQ(Line(1), "code 106 CMD_DEBUG_TEXT");
}

// A "ValWatch:" text in a test play leaves every list as loaded and says so
// in the caption; outside a test play it changes nothing: the lists are
// prepared and the caption is left alone.
TEST_F(PreparationTest, AValueWatchLeavesEveryListAsLoadedAndSetsTheCaptionInATestPlayOnly) {
  const std::string watchCaption = "* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。";
  for (const int32_t testPlay : {1, 0}) {
    SCOPED_TRACE(testPlay);
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    auto& window = static_cast<platform::HeadlessWindow&>(platform::TheKit().window());
    const std::string captionBefore = window.Config().caption;
    g_testPlay = testPlay;
    // The watch text stands in common event 3 while the commands worth preparing are in event 0,
    // which shows that one text holds back the other lists too.
    EventScript first;
    SetVariable(first, V(0), V(1), 3, VariableFlags(ASSIGN_ADD, CALC_ADD));
    first.LoopCount(0).Wait(1).LoopEnd();
    SetCommon(0, first.Build());
    SetCommon(3, EventScript().Wait(1).DebugText("ValWatch:2000000").Build());
    const std::vector<CommonEvent> loaded = g_commonEvents;
    Vizu_Variables::PrepareCommonEvents();
    // Turns false at the first command with changed arguments, a jump slot or a cell, so one
    // prepared command is enough for the round outside a test play.
    bool asLoaded = true;
    for (size_t n = 0; n < loaded.size(); ++n) {
      ASSERT_EQ(g_commonEvents[n].commands.size(), loaded[n].commands.size());
      for (size_t i = 0; i < loaded[n].commands.size(); ++i) {
        const EventCommand& command = g_commonEvents[n].commands[i];
        asLoaded = asLoaded && command.arguments == loaded[n].commands[i].arguments && command.jumpSlots.empty() &&
                   command.cells.empty();
      }
    }
    EXPECT_EQ(asLoaded, testPlay == 1);
    EXPECT_EQ(window.Config().caption, testPlay == 1 ? watchCaption : captionBefore);
    platform::RemoveKit();
  }
}

struct DivisionCase {
  int32_t right1, right2, calc;
  // The start of the expected line; the slots and cells behind it are not compared.
  const char* code;
};

// The divisor is right side 1 and 2 joined by calc. 3 + 4 = 7 gives 210000 + 10 * 4 + 0 = 210040
// and 7 - 6 = 1 gives 210041, while 10 + -10 and 7 - 7 are 0 and stay general. So does 3 * 4,
// although it is constant and not 0.
TEST_F(PreparationTest, OnlyAConstantNonZeroDivisorMakesTheFastDivision) {
  const std::vector<DivisionCase> cases = {
      {3, 4, CALC_ADD, "code 210040 FAST_CALC"},
      {10, -10, CALC_ADD, "code 121 CMD_SET_VARIABLE"},
      {3, V(2), CALC_ADD, "code 121 CMD_SET_VARIABLE"},
      {3, 4, CALC_MUL, "code 121 CMD_SET_VARIABLE"},
      {7, 7, CALC_SUB, "code 121 CMD_SET_VARIABLE"},
      {7, 6, CALC_SUB, "code 210041 FAST_CALC"},
  };
  for (const DivisionCase& c : cases) {
    EventScript script;
    SetVariable(script, V(0), c.right1, c.right2, VariableFlags(ASSIGN_DIV, c.calc));
    Prepare(script.Build());
    EXPECT_EQ(Line(0).substr(0, std::string(c.code).size()), c.code) << c.right1 << " " << c.right2 << " " << c.calc;
  }
}

TEST_F(PreparationTest, OperandsAreBoundByName) {
  EventScript script;
  SetVariable(script, V(5), 1'600'002, 7, VariableFlags(ASSIGN_ADD, CALC_MUL));
  // "This common event's" self variable is the preparing event's own, event
  // 0 as any other.
  for (const int32_t common : {PREPARED_COMMON, 0}) {
    SetCommon(common, script.Build());
    std::vector<EventCommand>& commands = g_commonEvents[static_cast<size_t>(common)].commands;
    PrepareCommandList(commands, common, false);
    EXPECT_EQ(DescribePreparedCommand(commands[0]),
              "code 210012 FAST_CALC jumps [1, 1, 2, 0, 0, 0, 0, 0] cells [variable 2000005, common " +
                  std::to_string(common) + " slot 2, literal 7]");
  }
}

TEST_F(PreparationTest, BranchesWithFiveConditionsOrAMapSelfVariableAreNotPrepared) {
  EventScript five;
  BranchNumber(five, {{V(0), 1, 2}, {V(0), 2, 2}, {V(0), 3, 2}, {V(0), 4, 2}, {V(0), 5, 2}});
  for (int i = 1; i <= 5; ++i) CaseOf(five, i);
  five.BranchEnd();
  Prepare(five.Build());
  EXPECT_EQ(Line(0), "code 111 CMD_BRANCH_NUMBER");
  EventScript self;
  BranchNumber(self, {{1'100'001, 1, 2}});
  CaseOf(self, 1);
  self.BranchEnd();
  Prepare(self.Build());
  EXPECT_EQ(Line(0), "code 111 CMD_BRANCH_NUMBER");
  EventScript two;
  BranchNumber(two, {{V(0), 1, 2}, {V(1), V(2), 4}});
  CaseOf(two, 1);
  CaseOf(two, 2);
  ElseCase(two);
  two.BranchEnd();
  Prepare(two.Build());
  EXPECT_EQ(Line(0),
            "code 111 CMD_BRANCH_NUMBER jumps [1, 2, 2, 4, 0, 0, 1, 2, 0, 0, 3, 0] cells [variable 2000000, literal "
            "1, variable 2000001, variable 2000002]");
  EXPECT_EQ(Line(1), "code 401 CMD_CASE jumps [2, 4]");
  EXPECT_EQ(Line(3), "code 420 CMD_CASE_ELSE jumps [2, 4]");
}

TEST_F(PreparationTest, ALabelWithAnEscapeCodeIsNotPrepared) {
  Prepare(EventScript().Label("a\\v[1]").JumpToLabel("a\\v[1]").Label("plain").JumpToLabel("plain").Build());
  EXPECT_EQ(Line(1), "code 213 CMD_JUMP_TO_LABEL");
  EXPECT_EQ(Line(3), "code 213 CMD_JUMP_TO_LABEL jumps [1, 2, 0]");
}

// The slots hold the label's line, 3, followed by 1 for the one loop left behind; a jump outside
// loops has 0 there.
TEST_F(PreparationTest, ALabelJumpOutOfALoopRecordsThePop) {
  Prepare(EventScript().Loop().JumpToLabel("out").LoopEnd().Label("out").Build());
  EXPECT_EQ(Line(1), "code 213 CMD_JUMP_TO_LABEL jumps [1, 3, 1, -1, -1]");
}

TEST_F(PreparationTest, ACountedLoopOfLiteralZeroJumpsPastItsEnd) {
  Prepare(EventScript().LoopCount(0).Wait(1).LoopEnd().Wait(2).Build());
  EXPECT_EQ(Line(0), "code 179000 FAST_JUMP_179 jumps [2]");
  EXPECT_EQ(Line(2), "code 498001 FAST_LOOP_END_COUNT jumps [0]");
  // Without a loop end there is no target: the command stays 179.
  Prepare(EventScript().LoopCount(0).Wait(1).Build());
  EXPECT_EQ(Line(0), "code 179 CMD_LOOP_COUNT");
}

TEST_F(PreparationTest, AContinueOutsideAnyLoopStays) {
  Prepare(EventScript().ContinueLoop().Loop().ContinueLoop().BreakLoop().LoopEnd().Build());
  EXPECT_EQ(Line(0), "code 176 CMD_CONTINUE_LOOP");
  EXPECT_EQ(Line(2), "code 176000 FAST_CONTINUE_LOOP jumps [1, 4]");
  EXPECT_EQ(Line(3), "code 171000 FAST_BREAK_LOOP jumps [4]");
  EXPECT_EQ(Line(4), "code 498000 FAST_LOOP_END jumps [1]");
}

// A second pass meets its own output and must leave it alone. The two searches at the end prove
// that the first pass rewrote something, since untouched lists would compare equal too.
TEST_F(PreparationTest, PreparingTwiceGivesTheSameLists) {
  EventScript script;
  script.LoopCount(3);
  SetVariable(script, V(0), V(0), 2, VariableFlags(ASSIGN_ADD, CALC_MUL));
  BranchNumber(script, {{V(0), 10, COMPARE_GREATER}});
  CaseOf(script, 1);
  script.BreakLoop();
  ElseCase(script);
  script.ContinueLoop();
  script.BranchEnd();
  script.LoopEnd();
  script.Command(CMD_NO_OPERATION).Command(CMD_NO_OPERATION).Wait(1);
  Prepare(script.Build());
  const std::string once = PreparedText();
  PrepareCommandList(g_commonEvents[PREPARED_COMMON].commands, PREPARED_COMMON, false);
  EXPECT_EQ(PreparedText(), once);
  EXPECT_NE(once.find("111000 FAST_BRANCH_NUMBER"), std::string::npos) << once;
  EXPECT_NE(once.find("210012 FAST_CALC"), std::string::npos) << once;
}

}  // namespace
}  // namespace interpreter_testing
