// The same variable operation run four ways side by side: by the general
// command, which saturates to +-2,000,000,000, and by the prepared two-side
// form, the prepared one-side form and the fast calculation code, which wrap
// around in 32 bits. A form the command cannot take (the one-side form needs
// a literal 0 as right side 2 and an addition or subtraction; the fast code
// an assignment up to division and a calculation up to multiplication) is
// left out of its row.
#include <optional>

#include "interpreter/bound_cells.h"
#include "interpreter/variable_operation_layout.h"
#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

constexpr int32_t MIN32 = INT32_MIN;

struct ArithmeticCase {
  const char* name;
  int32_t assign, calc;
  int32_t x, r1, r2;
  int32_t general;
  std::optional<int32_t> twoSides, oneSide, fastCode;
};

enum class Way { TwoSides, OneSide, FastCode };

class PreparedArithmeticTest : public PreparedTest {
 protected:
  // The command with target V(0), right side 1 V(1) and right side 2 V(2)
  // (a literal 0 when r2 is 0).
  static std::vector<EventCommand> List(const ArithmeticCase& c) {
    EventScript script;
    SetVariable(script, V(0), V(1), c.r2 == 0 ? 0 : V(2), VariableFlags(c.assign, c.calc));
    return script.Build();
  }
  void Seed(const ArithmeticCase& c) { SetValues({{V(0), c.x}, {V(1), c.r1}, {V(2), c.r2}}); }
  int32_t General(const ArithmeticCase& c) {
    Seed(c);
    RunGeneral(List(c));
    return g_variables.GetNumber(V(0));
  }
  // Prepared, then made to run as `way` on the cells the pre-compiler bound.
  int32_t Prepared(const ArithmeticCase& c, Way way) {
    Seed(c);
    EventCommand& command = Prepare(List(c)).front();
    EXPECT_GE(command.cells.size(), 3u) << c.name << ": the operands were bound";
    switch (way) {
      case Way::TwoSides:
      case Way::OneSide:
        command.SetCode(CMD_SET_VARIABLE);
        command.jumpSlots[0] = way == Way::TwoSides ? PREPARED_FORM_TWO_SIDES : PREPARED_FORM_ONE_SIDE;
        break;
      case Way::FastCode: command.SetCode(FAST_CALC + 10 * c.assign + c.calc); break;
    }
    RunCommon();
    return g_variables.GetNumber(V(0));
  }
};

TEST_F(PreparedArithmeticTest, TheGeneralCommandSaturatesWhereThePreparedFormsWrap) {
  const std::vector<ArithmeticCase> cases = {
      // 2,100,000,000 fits in 32 bits: no wrap, only the general path stops
      // at its bound.
      {"x + 200,000,000 past the bound", ASSIGN_ADD, CALC_ADD, 1'900'000'000, 200'000'000, 0,  //
       2'000'000'000, 2'100'000'000, 2'100'000'000, 2'100'000'000},
      {"x + 1,000,000,000 wraps", ASSIGN_ADD, CALC_ADD, 1'500'000'000, 1'000'000'000, 0,  //
       2'000'000'000, -1'794'967'296, -1'794'967'296, -1'794'967'296},
      {"x - 1,000,000,000 wraps", ASSIGN_SUB, CALC_ADD, -2'000'000'000, 1'000'000'000, 0,  //
       -2'000'000'000, 1'294'967'296, 1'294'967'296, 1'294'967'296},
      {"x times 100,000 wraps", ASSIGN_MUL, CALC_ADD, 100'000, 100'000, 0,  //
       2'000'000'000, 1'410'065'408, 1'410'065'408, 1'410'065'408},
      {"a sum of both sides wraps", ASSIGN_SET, CALC_ADD, 0, 1'500'000'000, 1'000'000'000,  //
       2'000'000'000, -1'794'967'296, std::nullopt, -1'794'967'296},
      {"a product of both sides wraps to 0", ASSIGN_SET, CALC_MUL, 0, 65'536, 65'536,  //
       2'000'000'000, 0, std::nullopt, 0},
      {"the lowest value divided by -1", ASSIGN_DIV, CALC_ADD, MIN32, -1, 0,  //
       2'000'000'000, MIN32, MIN32, MIN32},
      {"x / 0 keeps x", ASSIGN_DIV, CALC_ADD, 5, 0, 0, 5, 5, 5, std::nullopt},
      {"x % 0 gives 0", ASSIGN_MOD, CALC_ADD, 5, 0, 0, 0, 0, 0, std::nullopt},
      {"the size of the lowest value", ASSIGN_ABS, CALC_ADD, 0, MIN32, 0,  //
       2'000'000'000, MIN32, MIN32, std::nullopt},
      // The two-side form's angle is the point of both sides as they stand;
      // the general command has made the zero divisor 1 first.
      {"the angle of a remainder by 0", ASSIGN_ANGLE, CALC_MOD, 0, 0, 0, 900, 0, std::nullopt, std::nullopt},
      {"the angle of (-5, 0)", ASSIGN_ANGLE, CALC_ADD, 0, -5, 0, 1800, 1800, 1800, std::nullopt},
      {"the angle of (0, 10)", ASSIGN_ANGLE, CALC_SUB, 0, 0, 10, 900, 900, std::nullopt, std::nullopt},
  };
  for (const ArithmeticCase& c : cases) {
    EXPECT_EQ(General(c), c.general) << c.name << ": general";
    EXPECT_EQ(Prepared(c, Way::TwoSides), c.twoSides) << c.name << ": two sides";
    if (c.oneSide) {
      EXPECT_EQ(Prepared(c, Way::OneSide), *c.oneSide) << c.name << ": one side";
    }
    if (c.fastCode) {
      EXPECT_EQ(Prepared(c, Way::FastCode), *c.fastCode) << c.name << ": fast code";
    }
  }
}

// The fast assignment codes wrap as the prepared forms do.
TEST_F(PreparedArithmeticTest, TheFastAssignmentWraps) {
  EventScript script;
  script.Command(static_cast<int32_t>(FAST_ASSIGN) + ASSIGN_ADD);
  std::vector<EventCommand> list = script.Build();
  SetValues({{V(0), 1'500'000'000}, {V(1), 1'000'000'000}});
  Vizu_Interpreter& run = Run(list, 1, -1);
  run.ownCommands[0].cells.push_back(*BindNumberCell(V(0), -1));
  run.ownCommands[0].cells.push_back(*BindNumberCell(V(1), -1));
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(V(0)), -1'794'967'296);
}

}  // namespace
}  // namespace interpreter_testing
