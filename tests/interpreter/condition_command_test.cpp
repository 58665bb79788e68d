// The branch commands: the first condition that holds, operators that never
// hold, the literal flag, text comparisons; number branches run by the
// general path and prepared.
#include "prepared_fixture.h"
#include "interpreter/condition_layout.h"
#include "text/escape_expansion.h"

namespace interpreter_testing {
namespace {

using ConditionTest = PreparedTest;

// A number branch with one case per condition and an else case, each body
// logging its name.
std::vector<EventCommand> NumberBranch(const std::vector<NumberCondition>& conditions) {
  EventScript script;
  BranchNumber(script, conditions);
  for (size_t i = 0; i < conditions.size(); ++i) {
    // Cases count from 1, so the condition at index 0 belongs to case 1.
    CaseOf(script, static_cast<int32_t>(i) + 1);
    script.DebugText("case " + std::to_string(i + 1));
  }
  ElseCase(script);
  script.DebugText("else");
  script.BranchEnd();
  script.DebugText("after");
  return script.Build();
}

// The text in `taken` is what the expected body logs.
struct BranchCase {
  const char* name;
  std::vector<NumberCondition> conditions;
  const char* taken;
};

// The rows count on V(0) = 5, V(1) = 3 and V(2) = 1'500'000, which the test sets. A condition is
// left side, right side, operator and literal flag; a right side such as V(0) is read as a
// variable, so "second of two" asks whether 3 < 5. The bits operator wants all bits of the right
// side set in the left: 4 is in 5, 2 is not, and 0 asks for none.
std::vector<BranchCase> BranchCases() {
  return {
      {"none", {}, "else"},
      {"greater", {{V(0), 4, COMPARE_GREATER}}, "case 1"},
      {"greater fails", {{V(0), 5, COMPARE_GREATER}}, "else"},
      {"less-equal", {{V(0), 5, COMPARE_LESS_EQUAL}}, "case 1"},
      {"not equal", {{V(0), 5, COMPARE_NOT_EQUAL}}, "else"},
      {"bits with 0 hold", {{V(0), 0, COMPARE_BITS}}, "case 1"},
      {"bits 4 of 5", {{V(0), 4, COMPARE_BITS}}, "case 1"},
      {"bits 2 of 5", {{V(0), 2, COMPARE_BITS}}, "else"},
      {"operator 7 never holds", {{V(0), 5, 7}}, "else"},
      {"operator 15 never holds", {{V(0), 5, 15}}, "else"},
      {"second of two", {{V(0), 9, COMPARE_EQUAL}, {V(1), V(0), COMPARE_LESS}}, "case 2"},
      {"first of two that hold", {{V(0), 5, COMPARE_EQUAL}, {V(1), 0, COMPARE_GREATER_EQUAL}}, "case 1"},
      {"fourth", {{V(0), 1, 2}, {V(0), 2, 2}, {V(0), 3, 2}, {V(0), 5, 2}}, "case 4"},
      {"literal flag", {{V(2), 1'500'000, COMPARE_EQUAL, true}}, "case 1"},
      {"five conditions", {{V(0), 1, 2}, {V(0), 2, 2}, {V(0), 3, 2}, {V(0), 4, 2}, {V(0), 5, 2}}, "case 5"},
  };
}

class Branches : public ConditionTest, public ::testing::WithParamInterface<int> {};

// Runs one row of the table through the general path and then the prepared one; both have to enter
// the expected body and no other.
TEST_P(Branches, BothPathsTakeTheSameCase) {
  const BranchCase c = BranchCases()[static_cast<size_t>(GetParam())];
  const std::vector<EventCommand> list = NumberBranch(c.conditions);
  for (const bool prepared : {false, true}) {
    // Values and log are set anew for each path, so the second starts from the same state as the
    // first.
    SetValues({{V(0), 5}, {V(1), 3}, {V(2), 1'500'000}});
    g_errorLogText.clear();
    prepared ? RunPrepared(list) : RunGeneral(list);
    EXPECT_EQ(LogCount(c.taken), 1) << c.name << (prepared ? " prepared" : " general") << "\n" << g_errorLogText;
    // Together the two counts show that a single body ran, which the check for the expected one
    // alone would not.
    EXPECT_EQ(LogCount("case") + LogCount("else"), 1) << c.name << (prepared ? " prepared" : " general");
    EXPECT_EQ(LogCount("after"), 1) << c.name;
  }
  EXPECT_TRUE(reports_.empty()) << c.name;
}

// The range ends at the table's size, so a row added to BranchCases gets its own test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Table, Branches, ::testing::Range(0, static_cast<int>(BranchCases().size())));

// V(0) is not set here and reads as 0, so the first condition holds.
TEST_F(ConditionTest, TheFirstConditionThatHoldsEndsTheEvaluation) {
  g_randomState = 4242;
  // The second condition reads a random number: it is never evaluated.
  RunGeneral(NumberBranch({{V(0), 0, COMPARE_EQUAL}, {8'000'009, 0, COMPARE_GREATER_EQUAL}}));
  // Reading a random number would have moved the generator on; an unchanged state shows that the
  // second condition was not read.
  EXPECT_EQ(g_randomState, 4242u);
  EXPECT_EQ(LogCount("case 1"), 1);
}

// Without the flag 1'500'000 is taken as the number of a variable to read. It falls in a range
// that can no longer be read, which gives the report; with the flag, the table above compares it
// as a plain number.
TEST_F(ConditionTest, WithoutTheLiteralFlagALargeRightSideIsReadFromTheStore) {
  RunGeneral(NumberBranch({{V(0), 1'500'000, COMPARE_EQUAL}}));
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_[0][0], "読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません");
}

// The state starts at 7 so that the 0 at the end must have been written by the branch.
TEST_F(ConditionTest, AnEmptyBranchSetsTheStateToZero) {
  EventScript script;
  BranchNumber(script, {});
  Vizu_Interpreter& run = Run(script.Build(), 1);
  run.branchStates[0] = 7;
  Step(run);
  EXPECT_EQ(run.branchStates[0], 0);
}

// The text counterpart of NumberBranch: one logging case per condition, numbered from 1, and an
// else case.
std::vector<EventCommand> StringBranch(const std::vector<StringCondition>& conditions) {
  EventScript script;
  BranchString(script, conditions);
  for (size_t i = 0; i < conditions.size(); ++i) {
    CaseOf(script, static_cast<int32_t>(i) + 1);
    script.DebugText("case " + std::to_string(i + 1));
  }
  ElseCase(script);
  script.DebugText("else");
  script.BranchEnd();
  return script.Build();
}

// The left text is always read from the first string variable. The right one is the condition's
// own text with its codes expanded, or a string variable when a fourth value names one: "\v[3]"
// becomes "42" through V(3), and STRING + 1 gives "same".
TEST_F(ConditionTest, TextConditionsCompareBytesAndSearchTheLeftText) {
  struct TextCase {
    const char* name;
    std::string left;
    StringCondition condition;
    const char* taken;
  };
  const std::vector<TextCase> cases = {
      {"equal", "abc", {STRING, TEXT_EQUAL, "abc"}, "case 1"},
      {"equal is by bytes", "abc", {STRING, TEXT_EQUAL, "ABC"}, "else"},
      {"a longer text is not equal", "abc", {STRING, TEXT_EQUAL, "ab"}, "else"},
      {"not equal", "abc", {STRING, TEXT_NOT_EQUAL, "abd"}, "case 1"},
      {"contains", "a sword", {STRING, TEXT_CONTAINS, "wor"}, "case 1"},
      {"does not contain", "a sword", {STRING, TEXT_CONTAINS, "axe"}, "else"},
      {"begins with", "a sword", {STRING, TEXT_BEGINS_WITH, "a s"}, "case 1"},
      {"only contains", "a sword", {STRING, TEXT_BEGINS_WITH, "sword"}, "else"},
      {"operator 4 never holds", "abc", {STRING, 4, "abc"}, "else"},
      {"operator 15 never holds", "abc", {STRING, 15, "abc"}, "else"},
      {"the right text is expanded", "42", {STRING, TEXT_EQUAL, "\\v[3]"}, "case 1"},
      {"a right variable", "same", {STRING, TEXT_EQUAL, "", STRING + 1}, "case 1"},
  };
  for (const TextCase& c : cases) {
    // Most rows expect the same "case 1", so lines left from an earlier row would spoil the count.
    g_errorLogText.clear();
    g_variables.SetString(STRING, nullptr, c.left);
    g_variables.SetString(STRING + 1, nullptr, "same");
    g_variables.SetNumber(V(3), 42);
    RunGeneral(StringBranch({c.condition}));
    EXPECT_EQ(LogCount(c.taken), 1) << c.name;
  }
}

TEST_F(ConditionTest, ContainsSkipsTheTokensOfTheLeftText) {
  // "\c[2]" becomes a colour token; a short needle never matches inside it.
  g_variables.SetString(STRING, nullptr, ExpandEscapeCodes("\\c[2]red", -1, -1, 0));
  // The needle "2" occurs in the left text only as the token's number, so a plain byte search
  // could find it there and take case 1.
  g_variables.SetString(STRING + 1, nullptr, "2");
  RunGeneral(StringBranch({{STRING, TEXT_CONTAINS, "", STRING + 1}}));
  EXPECT_EQ(LogCount("else"), 1);
  g_errorLogText.clear();
  // The search goes on behind the token: "red", which follows it directly, is still found.
  RunGeneral(StringBranch({{STRING, TEXT_CONTAINS, "red"}}));
  EXPECT_EQ(LogCount("case 1"), 1);
}

}  // namespace
}  // namespace interpreter_testing
