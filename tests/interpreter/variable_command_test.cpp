// The variable operation command: the table of calculation and assignment
// kinds, each preparable row run by the general path and prepared; ranges,
// strings, the leading integer of a text, and the reports.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <set>

#include "signal_child.h"
#include "interpreter/variable_ids.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "prepared_fixture.h"
#include "state/startup_globals.h"

namespace interpreter_testing {
namespace {

using VariableCommandTest = PreparedTest;

// One row describes a single command and the variables it starts from. A right side may be a plain
// number or the address of a variable such as V(1), whose value is then read.
struct OperationCase {
  const char* name;
  // Pairs of address and value, written before each of the two runs.
  std::vector<std::pair<int32_t, int32_t>> before;
  int32_t target, right1, right2, flags;
  int32_t expected;
  // What the prepared form gives where it differs: it wraps around in 32
  // bits where the general command saturates.
  std::optional<int32_t> preparedExpected = std::nullopt;
};

std::vector<OperationCase> OperationCases() {
  // These bits go into the third argument of VariableFlags: the first clamps the result to six
  // digits, the second keeps the calculation in real numbers.
  const int32_t limit = 0x1, real = 0x2;
  // Rows with a second expected value mark where the paths part. 300,000 * 300,000 is
  // 90,000,000,000, which the general path cuts to 2 billion and the prepared one wraps to
  // -194,313,216. For the angle with a zero divisor, the general path takes the point (-10, 1) and
  // gets 1742, the prepared one keeps (-10, 0) and gets 1800. In the last row bit 0x4 makes
  // 1,500,000 a plain number where it would otherwise be read as an address.
  return {
      {"7 / 0 then =", {}, V(0), 7, 0, VariableFlags(ASSIGN_SET, CALC_DIV), 7},
      {"7 % 0 then =", {}, V(0), 7, 0, VariableFlags(ASSIGN_SET, CALC_MOD), 0},
      {"5 /= 0", {{V(0), 5}}, V(0), V(1), 0, VariableFlags(ASSIGN_DIV, CALC_ADD), 5},
      {"5 %= 0", {{V(0), 5}}, V(0), V(1), 0, VariableFlags(ASSIGN_MOD, CALC_ADD), 0},
      {"saturated +=", {{V(0), 1'900'000'000}, {V(1), 200'000'000}}, V(0), V(1), 0, VariableFlags(ASSIGN_ADD, CALC_ADD),
       2'000'000'000, 2'100'000'000},
      {"saturated product", {{V(1), 300'000}, {V(2), 300'000}}, V(0), V(1), V(2), VariableFlags(ASSIGN_SET, CALC_MUL),
       2'000'000'000, -194'313'216},
      {"limit high", {{V(1), 5'000'000}}, V(0), V(1), 0, VariableFlags(ASSIGN_SET, CALC_ADD, limit), 999'999},
      {"limit low", {{V(1), -5'000'000}}, V(0), V(1), 0, VariableFlags(ASSIGN_SET, CALC_ADD, limit), -999'999},
      {"real 3 / 2 *=", {{V(0), 10}}, V(0), 3, 2, VariableFlags(ASSIGN_MUL, CALC_DIV, real), 15},
      {"integer 3 / 2 *=", {{V(0), 10}}, V(0), 3, 2, VariableFlags(ASSIGN_MUL, CALC_DIV), 10},
      {"angle (0,10)", {}, V(0), 0, 10, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 900},
      {"angle (-10,0)", {}, V(0), -10, 0, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 1800},
      {"angle (0,-10)", {}, V(0), 0, -10, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 2700},
      {"angle (0,0)", {}, V(0), 0, 0, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 0},
      {"angle (10,10)", {}, V(0), 10, 10, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 450},
      {"angle (10,-1)", {}, V(0), 10, -1, VariableFlags(ASSIGN_ANGLE, CALC_ADD), 3543},
      {"angle with a zero divisor made 1", {}, V(0), -10, 0, VariableFlags(ASSIGN_ANGLE, CALC_DIV), 1742, 1800},
      {"sin 900", {}, V(0), 900, 0, VariableFlags(ASSIGN_SIN, CALC_ADD), 1000},
      {"cos 900", {}, V(0), 900, 0, VariableFlags(ASSIGN_COS, CALC_ADD), 0},
      {"cos 0", {}, V(0), 0, 0, VariableFlags(ASSIGN_COS, CALC_ADD), 1000},
      {"sin 300", {}, V(0), 300, 0, VariableFlags(ASSIGN_SIN, CALC_ADD), 499},
      {"cos 1200", {}, V(0), 1200, 0, VariableFlags(ASSIGN_COS, CALC_ADD), -499},
      {"minimum / -1", {{V(1), INT32_MIN}}, V(0), V(1), -1, VariableFlags(ASSIGN_SET, CALC_DIV), 2'000'000'000,
       INT32_MIN},
      {"minimum /= -1", {{V(0), INT32_MIN}}, V(0), -1, 0, VariableFlags(ASSIGN_DIV, CALC_ADD), 2'000'000'000,
       INT32_MIN},
      {"minimum %= -1", {{V(0), INT32_MIN}, {V(1), -1}}, V(0), V(1), 0, VariableFlags(ASSIGN_MOD, CALC_ADD), 0},
      {"lower bound", {{V(0), 3}}, V(0), 9, 0, VariableFlags(ASSIGN_LOWER_BOUND, CALC_ADD), 9},
      {"upper bound", {{V(0), 3}}, V(0), 9, 0, VariableFlags(ASSIGN_UPPER_BOUND, CALC_ADD), 3},
      {"abs", {{V(1), -8}}, V(0), V(1), 0, VariableFlags(ASSIGN_ABS, CALC_ADD), 8},
      {"kind 12 writes nothing", {{V(0), 4}}, V(0), 9, 0, VariableFlags(12, CALC_ADD), 4},
      {"calculation 9 gives 0", {{V(0), 4}}, V(0), 9, 3, VariableFlags(ASSIGN_SET, 9), 0},
      {"constant right side", {}, V(0), 1'500'000, 0, VariableFlags(ASSIGN_SET, CALC_ADD, 0x4), 1'500'000},
  };
}

// The parameter is a row number of OperationCases, so each row runs and fails as a test of its
// own.
class Operations : public VariableCommandTest, public ::testing::WithParamInterface<int> {};

TEST_P(Operations, BothPathsGiveTheTableValue) {
  const OperationCase c = OperationCases()[static_cast<size_t>(GetParam())];
  EventScript script;
  SetVariable(script, c.target, c.right1, c.right2, c.flags);
  const std::vector<EventCommand> list = script.Build();
  SetValues(c.before);
  RunGeneral(list);
  EXPECT_EQ(g_variables.GetNumber(c.target), c.expected) << c.name << " (general)";
  // The general run has changed the target, and rows such as "5 /= 0" depend on its old value, so
  // the starting values are written again.
  SetValues(c.before);
  RunPrepared(list);
  // Without a value of its own, the prepared path must match the general one.
  EXPECT_EQ(g_variables.GetNumber(c.target), c.preparedExpected.value_or(c.expected))
      << c.name << " (prepared: " << Line(0) << ")";
  EXPECT_TRUE(reports_.empty()) << c.name;
}

// The count comes from the table itself, so a new row is run without a change here.
INSTANTIATE_TEST_SUITE_P(Table, Operations, ::testing::Range(0, static_cast<int>(OperationCases().size())));

// Real mode: every assignment kind with a fractional right side. X = 10 and
// d = 7 / 2 = 3.5 (a real division); each expected value is worked out from
// the rule "apply the kind in double precision, then truncate toward zero",
// with operands chosen so that swapped operands, a wrong sign, an integer
// division or flooring give another result.
TEST_F(VariableCommandTest, RealModeAppliesEveryAssignmentKindToTheRealResult) {
  const int32_t real = 0x2;
  struct Case {
    const char* name;
    int32_t x, assign, right1, right2;
    int32_t expected;
  };
  // Some rows worked through: -10 - 3.5 is -13.5 and gives -13, where flooring would give -14; 10
  // / 3.5 is 2.86 and gives 2; 0 / 2 is 0, which as a divisor counts as 1 and leaves 10. The
  // remainder cuts its divisor first, so 10 % 3 gives 1.
  const std::vector<Case> cases = {
      {"= 3.5", 10, ASSIGN_SET, 7, 2, 3},
      {"+= 3.5", 10, ASSIGN_ADD, 7, 2, 13},
      {"-= 3.5", 10, ASSIGN_SUB, 7, 2, 6},
      {"-= 3.5 from a negative", -10, ASSIGN_SUB, 7, 2, -13},
      {"*= 3.5", 10, ASSIGN_MUL, 7, 2, 35},
      {"/= 3.5", 10, ASSIGN_DIV, 7, 2, 2},
      {"/= 3.5 truncates toward zero", -10, ASSIGN_DIV, 7, 2, -2},
      {"/= 0.5 doubles", 10, ASSIGN_DIV, 1, 2, 20},
      {"/= 0 counts as 1", 10, ASSIGN_DIV, 0, 2, 10},
      {"%= trunc(3.5)", 10, ASSIGN_MOD, 7, 2, 1},
      {"lower bound above X", 2, ASSIGN_LOWER_BOUND, 7, 2, 3},
      {"lower bound below X", 10, ASSIGN_LOWER_BOUND, 7, 2, 10},
      {"upper bound below X", 10, ASSIGN_UPPER_BOUND, 7, 2, 3},
      {"upper bound above X", 2, ASSIGN_UPPER_BOUND, 7, 2, 2},
      {"abs of -3.5", 10, ASSIGN_ABS, -7, 2, 3},
      {"abs of 3.5", 10, ASSIGN_ABS, 7, 2, 3},
  };
  for (const Case& c : cases) {
    EventScript script;
    SetVariable(script, V(0), c.right1, c.right2, VariableFlags(c.assign, CALC_DIV, real));
    // The target is set anew for each row, since it still holds the result of the row before.
    SetValues({{V(0), c.x}});
    RunGeneral(script.Build());
    EXPECT_EQ(g_variables.GetNumber(V(0)), c.expected) << c.name;
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(VariableCommandTest, ARandomRangeGivesEachVariableItsOwnNumber) {
  g_randomState = 777;
  EventScript script;
  // The 9 counts the variables after the first, so V(0) to V(9) are written and V(10) is not.
  SetVariableRange(script, V(0), 9, 0, 999'999, VariableFlags(ASSIGN_SET, CALC_RANDOM));
  RunGeneral(script.Build());
  std::set<int32_t> seen;
  for (int32_t i = 0; i < 10; ++i) seen.insert(g_variables.GetNumber(V(i)));
  // One number drawn twice is allowed for; a single draw shared by the whole range would leave
  // just one value in the set.
  EXPECT_GE(seen.size(), 9u);
  EXPECT_EQ(g_variables.GetNumber(V(10)), 0);
}

TEST_F(VariableCommandTest, ANegativeRangeCountChangesOnlyTheLeftSide) {
  EventScript script;
  // The count is of further variables, so one below zero adds none and V(0) alone is written.
  SetVariableRange(script, V(0), -4, 5, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variables.GetNumber(V(0)), 5);
  EXPECT_EQ(g_variables.GetNumber(V(1)), 0);
}

TEST_F(VariableCommandTest, ARangeAsLongAsTheAddressesEndsAtTheLastVariable) {
  // Every normal variable has room, so the range reports nothing there; the
  // system database's type 3 ends the addresses with a number item.
  for (auto& set : g_variables.variableSets) set.assign(100'000, 0);
  // Type 3 has to be the last type, as its cells close the range of addresses.
  g_systemDb.types.resize(4);
  g_systemDb.types[3].itemIds = {1000};
  // The user database has no types: the range jumps them and lands on the
  // variable database's first cell.
  g_userDb.types.clear();
  g_variableDb.types.resize(1);
  g_variableDb.types[0].itemIds = {1000};
  g_variableDb.types[0].FitEntriesToItems();
  // A cell's address is the base plus 1,000,000 per type, 100 per entry and 1 per item, so this is
  // type 3, entry 9,999, item 0.
  const int32_t lastCell = VAR_ID_SYSTEM_DB_BASE + 3 * 1'000'000 + 9'999 * 100;
  EventScript script;
  // From -2^31 the range holds only literals, and writes nothing.
  SetVariableRange(script, INT32_MIN, INT32_MAX, 9, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  // The range starts among the plain numbers below the first variable and must still reach the
  // last cell, crossing each gap in the addresses on its way.
  SetVariableRange(script, 0, INT32_MAX, 7, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  // The range has already put 7 into V(1), so a 5 there at the end can come only from this
  // command.
  SetVariable(script, V(1), 5, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variables.GetNumber(V(0)), 7);
  EXPECT_EQ(g_variables.GetNumber(VAR_ID_NORMAL_BASE + 99'999), 7);
  // The first addresses after gaps: past the system strings, the first
  // common self variable; past the missing types, the first cell.
  EXPECT_EQ(g_variables.GetNumber(VAR_ID_COMMON_SELF_BASE), 7);
  EXPECT_EQ(g_variableDb.GetInt(0, 0, 0), 7);
  EXPECT_EQ(g_variables.GetNumber(lastCell), 7);
  // The same cell as lastCell, read through the database this time, which checks the address
  // calculation as well as the write.
  EXPECT_EQ(g_systemDb.GetInt(3, 9'999, 0), 7);
  // The command ended and the next one ran.
  EXPECT_EQ(g_variables.GetNumber(V(1)), 5);
}

TEST_F(VariableCommandTest, ARangeStartingPastTheLastVariableTakesItsOneStep) {
  EventScript script;
  // The count would allow some two billion steps, each of them failing. One report shows that the
  // range gives up after its first address.
  SetVariableRange(script, VAR_ID_LAST_CELL + 1, INT32_MAX, 7, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  RunGeneral(script.Build());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "格納先 1400000000 代入値 7  変数処理:エラー、代入できません");
}

// A termination signal that comes while a range runs stops it before its
// next variable and ends the frame: the next command does not run, and the
// program then ends by the signal. Run in a child process of its own.
TEST_F(VariableCommandTest, ASignalStopsALongRangeBetweenItsVariables) {
  // The three signals are tried in turn, and each child must die by the very signal that was
  // raised in it.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // The checks inside run in the child, before it ends itself by the signal. Its last call,
    // _exit(0), is reached only if that ending returns, and a normal exit does not satisfy
    // KilledBySignal, so the test would fail.
    EXPECT_EXIT(
        {
          TakeTerminationHandlersAfresh();
          int asked = 0;
          platform::WatchSteps([&asked, signal](platform::StoppableWork work) {
            // Raising the signal at the 1000th question puts it at a known place in the range:
            // V(0) to V(999) are the first thousand variables and hold 7, while V(1000) is still
            // 0.
            if (work == platform::StoppableWork::EventCommand && ++asked == 1000) raise(signal);
          });
          for (auto& set : g_variables.variableSets) set.assign(100'000, 0);
          EventScript script;
          SetVariableRange(script, V(0), INT32_MAX, 7, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
          SetVariable(script, V(99'999), 5, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
          RunGeneral(script.Build());
          RequireInChild(g_variables.GetNumber(V(999)) == 7, "the variables before the signal are set");
          RequireInChild(g_variables.GetNumber(V(1000)) == 0, "the range stops at the signal");
          RequireInChild(g_variables.GetNumber(V(99'999)) == 0, "the next command does not run");
          RequireInChild(g_stopFrame == 1, "the frame stops");
          platform::EndByTerminationSignal();
          _exit(0);
        },
        ::testing::KilledBySignal(signal), "")
        << signal;
  }
}

TEST_F(VariableCommandTest, AStringTargetInARangeIsLeftAlone) {
  g_variables.SetString(STRING, nullptr, "keep");
  EventScript script;
  // As a range, the command passes over string targets without a write or a report. The single
  // form differs: it appends text, or reports when the right side is a number.
  SetVariableRange(script, STRING, 1, STRING + 1, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variables.GetString(STRING), "keep");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(VariableCommandTest, AnAppendedStringHasItsCodesExpandedAndAnErrorTextAddsNothing) {
  g_variables.SetString(STRING, nullptr, "gold ");
  // The text holds a code that names number variable 3. It is expanded as it is appended, so the
  // target gets that variable's 42 and not the code itself.
  g_variables.SetString(STRING + 1, nullptr, "\\v[3]");
  g_variables.SetNumber(V(3), 42);
  EventScript script;
  // Right side 2 names a number: its text is "<<ERROR>>", which adds nothing.
  SetVariable(script, STRING, STRING + 1, V(3), VariableFlags(ASSIGN_ADD, CALC_ADD));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variables.GetString(STRING), "gold 42");
}

TEST_F(VariableCommandTest, AStringRightSideGivesItsLeadingInteger) {
  // Reading stops at the first byte that cannot belong to the number, and text without a leading
  // number gives 0.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, int32_t>>{
           {"12ab", 12}, {"ab", 0}, {"  -7x", -7}, {"99999999999", INT32_MAX},
           // Each white-space byte before the number is passed over; a backspace is not white space.
           {"\t12", 12}, {"\n12", 12}, {"\v12", 12}, {"\f12", 12}, {"\r12", 12}, {"\b12", 0}}) {
    g_variables.SetString(STRING + 2, nullptr, text);
    EventScript script;
    SetVariable(script, V(0), STRING + 2, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
    RunGeneral(script.Build());
    // Two limits apply in turn: the text 99999999999 is first read as INT32_MAX, and the
    // assignment then cuts that to 2,000,000,000.
    EXPECT_EQ(g_variables.GetNumber(V(0)), std::min(expected, 2'000'000'000)) << text;
  }
}

TEST_F(VariableCommandTest, AnErrorInARangeKeepsTheEarlierWrites) {
  // With flag 0x10 the value in each left-side variable is the address to write to. V(0) leads to
  // V(10), which gets the 7; V(1) holds 5, which is no variable's address, so the command reports
  // and stops before it reaches V(2) and V(12).
  SetValues({{V(0), V(10)}, {V(1), 5}, {V(2), V(12)}});
  EventScript script;
  SetVariableRange(script, V(0), 2, 7, 0, VariableFlags(ASSIGN_SET, CALC_ADD, 0x10));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variables.GetNumber(V(10)), 7);
  // V(12) would hold 7 if the range had skipped the bad address and gone on.
  EXPECT_EQ(g_variables.GetNumber(V(12)), 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "変数操作エラーD：999999以下の場所に格納しようとしました > 5");
  EXPECT_EQ(reports_[0][2], "");
}

TEST_F(VariableCommandTest, TheIndirectRightSidesAndTheStringTargetReport) {
  struct ReportCase {
    int32_t target, right1, right2, flags;
    std::string line1, line2;
  };
  // Flags 0x20 and 0x40 read the first and the second right side through an address. 12 and 34 are
  // too low to be one, and the report names the side and the value. The third row sends a number
  // variable to a string target, which brings a two-line report.
  const std::vector<ReportCase> cases = {
      {V(0), 12, 0, VariableFlags(ASSIGN_SET, CALC_ADD, 0x20), "変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > 12", ""},
      {V(0), 0, 34, VariableFlags(ASSIGN_SET, CALC_ADD, 0x40), "変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > 34", ""},
      {STRING, V(1), 0, VariableFlags(ASSIGN_SET, CALC_ADD),
       "エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました",
       "格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"},
  };
  for (const ReportCase& c : cases) {
    // The count of one report below is for this row alone, so those of earlier rows must go first.
    reports_.clear();
    EventScript script;
    SetVariable(script, c.target, c.right1, c.right2, c.flags);
    RunGeneral(script.Build());
    ASSERT_EQ(reports_.size(), 1u) << c.line1;
    EXPECT_EQ(reports_[0][0], c.line1);
    if (!c.line2.empty()) EXPECT_EQ(reports_[0][1], c.line2);
    else EXPECT_EQ(reports_[0][2], "");
  }
}

TEST_F(VariableCommandTest, TheDatabaseFormWritesTheCellOrRefusesAnAddressThatWouldAlias) {
  g_variableDb.types.resize(3);
  g_variableDb.types[2].itemIds = {1000, 1001};
  // Six entries make entry 5, which the first command writes, the last one present.
  g_variableDb.types[2].entries.assign(6, DbDataEntry());
  for (DbDataEntry& entry : g_variableDb.types[2].entries) entry.intValues = {0, 0};
  g_variableDb.typeDefs.resize(3);
  EventScript script;
  // The arguments are type 2, entry 5, item 1, then the two right sides, whose sum 40 + 2 is what
  // the cell gets.
  SetVariableDbCell(script, 2, 5, 1, 40, 2, VariableFlags(ASSIGN_SET, CALC_ADD));
  // Entry 10,000 is one past the highest that the address can carry.
  SetVariableDbCell(script, 2, 10'000, 1, 1, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  RunGeneral(script.Build());
  EXPECT_EQ(g_variableDb.GetInt(2, 5, 1), 42);
  ASSERT_EQ(reports_.size(), 1u);
  // The address in the report is 1,100,000,000 + 2 * 1,000,000 + 10,000 * 100 + 1, the same number
  // as type 3, entry 0, item 1. Without the refusal the write would be aimed at another type's
  // cell.
  EXPECT_EQ(reports_[0][0], "格納先 1103000001 代入値 1  変数処理:エラー、代入できません");
}

}  // namespace
}  // namespace interpreter_testing
