// Preparation is a speed-up: a table of lists and seeded random programs over
// the preparable commands give the same store, the same generator state and
// the same lines of state-changing commands, in order, run prepared (as a
// common event) and by the general path (as a map event). Jumps skip inert
// lines, so whole line traces differ. The values stay well inside the general
// path's bounds: beyond them the prepared forms wrap where the general path
// saturates, and the angle of a zero divisor differs (the side-by-side table
// of prepared_arithmetic_test.cpp shows those).
#include <array>
#include <random>

#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

constexpr int32_t VARIABLES = 8;

class EquivalenceTest : public PreparedTest {
 protected:
  struct Outcome {
    std::vector<int32_t> normals;
    uint32_t random = 0;
    std::vector<int32_t> changingLines;
  };
  static bool ChangesState(int32_t code) {
    return code == CMD_SET_VARIABLE || (code >= FAST_CALC && code <= FAST_CALC + 42) || code == CMD_DATABASE ||
           code == FAST_DATABASE_WRITE || code == FAST_DATABASE_READ;
  }
  // Runs the list one command a call (recording the lines of the
  // state-changing commands), or, with `wholeFrames`, as many commands a
  // call as the frame's budget allows.
  Outcome RunWay(const std::vector<EventCommand>& list, const std::vector<int32_t>& start, bool prepared,
                 bool wholeFrames = false) {
    SetValues({});
    for (size_t i = 0; i < start.size(); ++i) g_variables.SetNumber(V(static_cast<int32_t>(i)), start[i]);
    g_randomState = 99991;
    Outcome outcome;
    Vizu_Interpreter* run = nullptr;
    if (prepared) {
      Prepare(list);
      run = &Run({}, -1, PREPARED_COMMON);
      run->UseCommonEventCommands(PREPARED_COMMON);
    } else {
      run = &Run(list, 1, -1);
    }
    // One command a call, as the run loop steps them: the line before the
    // call is the command that runs.
    while (run->Running()) {
      const EventCommand* command = run->currentCommand();
      if (command && ChangesState(command->code()) && !wholeFrames) outcome.changingLines.push_back(run->line);
      g_runState.commandCounter = wholeFrames ? 0 : COMMAND_BUDGET - 1;
      if (run->ExecuteCommands() == 0) break;
      ++run->line;
    }
    for (int32_t i = 0; i < VARIABLES; ++i) outcome.normals.push_back(g_variables.GetNumber(V(i)));
    outcome.random = g_randomState;
    return outcome;
  }
  void ExpectSame(const std::vector<EventCommand>& list, const std::vector<int32_t>& start, const std::string& name) {
    const Outcome general = RunWay(list, start, false);
    const Outcome prepared = RunWay(list, start, true);
    EXPECT_EQ(general.normals, prepared.normals) << name << "\n" << PreparedText();
    EXPECT_EQ(general.random, prepared.random) << name;
    EXPECT_EQ(general.changingLines, prepared.changingLines) << name;
    EXPECT_FALSE(general.changingLines.empty()) << name;
  }
};

const std::vector<int32_t> EDGES = {0, 1, -1, 7, 30, -30, 12, -12};

// The one place where the two ways part without leaving the bounds.
bool AngleOfAZeroDivisor(int32_t assign, int32_t calc) {
  return assign == ASSIGN_ANGLE && (calc == CALC_DIV || calc == CALC_MOD);
}

TEST_F(EquivalenceTest, EveryKindWithLiteralsVariablesAndEdgeValues) {
  const std::vector<int32_t> literals = {0, 3, -1, 99};
  for (int32_t assign = 0; assign <= 15; ++assign) {
    for (int32_t calc = 0; calc <= 15; ++calc) {
      if (AngleOfAZeroDivisor(assign, calc)) continue;
      for (const bool variables : {false, true}) {
        EventScript script;
        for (int32_t r = 0; r < 4; ++r) {
          const int32_t right1 = variables ? V(r) : literals[static_cast<size_t>(r)];
          const int32_t right2 = variables ? V(7 - r) : literals[static_cast<size_t>(3 - r)];
          SetVariable(script, V(r % 2 == 0 ? 4 + r / 2 : r), right1, right2, VariableFlags(assign, calc));
        }
        ExpectSame(script.Build(), EDGES, "assign " + std::to_string(assign) + " calc " + std::to_string(calc));
      }
    }
  }
}

TEST_F(EquivalenceTest, BranchesOfOneToFourConditionsWithEveryOperator) {
  for (int32_t op = 0; op <= 15; ++op) {
    for (int32_t n = 1; n <= 4; ++n) {
      std::vector<NumberCondition> conditions;
      for (int32_t i = 0; i < n; ++i) conditions.push_back({V(i), i == n - 1 ? V(i + 1) : i * 3 - 1, (op + i) % 16});
      EventScript script;
      BranchNumber(script, conditions);
      for (int32_t i = 1; i <= n; ++i) {
        CaseOf(script, i);
        SetVariable(script, V(6), i, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
      }
      ElseCase(script);
      SetVariable(script, V(6), -5, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
      script.BranchEnd();
      SetVariable(script, V(7), V(6), 100, VariableFlags(ASSIGN_ADD, CALC_MUL));
      for (const std::vector<int32_t>& start : {EDGES, std::vector<int32_t>{5, 5, 5, 5, 5}, std::vector<int32_t>{-1, 2, -3, 4}})
        ExpectSame(script.Build(), start, "op " + std::to_string(op) + " n " + std::to_string(n));
    }
  }
}

TEST_F(EquivalenceTest, NestedLoopsWithBreakContinueAndLabels) {
  EventScript script;
  script.LoopCount(4);
  SetVariable(script, V(0), 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.Loop();
  SetVariable(script, V(1), 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  BranchNumber(script, {{V(1), 3, COMPARE_GREATER_EQUAL}});
  CaseOf(script, 1);
  SetVariable(script, V(1), 0, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  script.BreakLoop();
  ElseCase(script);
  SetVariable(script, V(2), V(1), 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.ContinueLoop();
  script.BranchEnd();
  script.LoopEnd();
  BranchNumber(script, {{V(0), 2, COMPARE_EQUAL}});
  CaseOf(script, 1);
  script.JumpToLabel("out");
  script.BranchEnd();
  script.LoopCount(0);
  SetVariable(script, V(3), 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.LoopEnd();
  script.LoopEnd();
  script.Label("out");
  SetVariable(script, V(4), V(2), V(0), VariableFlags(ASSIGN_SET, CALC_MUL));
  script.LoopCount(3);
  script.JumpToLabel("inner");
  SetVariable(script, V(5), 100, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.Label("inner");
  SetVariable(script, V(5), 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.LoopEnd();
  ExpectSame(script.Build(), {}, "loops");
  EXPECT_EQ(g_variables.GetNumber(V(0)), 2);
  EXPECT_EQ(g_variables.GetNumber(V(5)), 3);
}

// A random program over the preparable commands: operations, branches,
// counted loops (bounded) with breaks and continues inside branches.
class ProgramWriter {
 public:
  explicit ProgramWriter(uint32_t seed) : random_(seed) {}
  std::vector<EventCommand> Write() {
    Block(0, 12);
    return script_.Build();
  }

 private:
  int32_t Pick(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random_); }
  int32_t Operand() {
    switch (Pick(0, 3)) {
      case 0: return V(Pick(0, VARIABLES - 1));
      case 1: return Pick(-5, 5);
      case 2: return EDGES[static_cast<size_t>(Pick(0, 3))];
      default: return Pick(-99'999, 99'999);
    }
  }
  // No multiplication: repeated in loops it would leave the bounds.
  void Operation() {
    const int32_t calc = Pick(0, 8) == 0 ? CALC_RANDOM : std::array{CALC_ADD, CALC_SUB, CALC_DIV, CALC_MOD, CALC_AND}[Pick(0, 4)];
    int32_t assign = Pick(0, 11);
    if (assign == ASSIGN_MUL || AngleOfAZeroDivisor(assign, calc)) assign = ASSIGN_SET;
    SetVariable(script_, V(Pick(0, VARIABLES - 1)), Operand(), Pick(0, 2) == 0 ? 0 : Operand(),
                VariableFlags(assign, calc));
  }
  void Block(int32_t depth, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
      const int32_t kind = depth >= 3 ? 0 : Pick(0, 9);
      if (kind <= 5) {
        Operation();
      } else if (kind <= 7) {
        const int32_t n = Pick(1, 4);
        std::vector<NumberCondition> conditions;
        for (int32_t c = 0; c < n; ++c) conditions.push_back({V(Pick(0, VARIABLES - 1)), Operand(), Pick(0, 8)});
        BranchNumber(script_, conditions);
        for (int32_t c = 1; c <= n; ++c) {
          CaseOf(script_, c);
          Body(depth);
        }
        if (Pick(0, 1)) {
          ElseCase(script_);
          Body(depth);
        }
        script_.BranchEnd();
      } else {
        script_.LoopCount(Pick(0, 3));
        ++loops_;
        Block(depth + 1, Pick(1, 4));
        --loops_;
        script_.LoopEnd();
      }
    }
  }
  void Body(int32_t depth) {
    if (loops_ > 0 && Pick(0, 4) == 0) {
      Pick(0, 1) ? script_.BreakLoop() : script_.ContinueLoop();
      return;
    }
    Block(depth + 1, Pick(1, 3));
  }

  std::mt19937 random_;
  EventScript script_;
  int32_t loops_ = 0;
};

TEST_F(EquivalenceTest, SeededRandomProgramsGiveTheSameStoreBothWays) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    const std::vector<EventCommand> program = ProgramWriter(seed).Write();
    std::mt19937 values(seed);
    std::vector<int32_t> start;
    for (int32_t i = 0; i < VARIABLES; ++i) start.push_back(std::uniform_int_distribution<int32_t>(-20, 20)(values));
    ExpectSame(program, start, "seed " + std::to_string(seed));
    if (HasFailure()) break;
  }
}

TEST_F(EquivalenceTest, WholeFramesGiveWhatOneCommandACallGives) {
  // Prepared commands that follow one another run without the list being
  // fetched again: a whole frame of them must end where single steps do.
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    const std::vector<EventCommand> program = ProgramWriter(seed).Write();
    std::mt19937 values(seed);
    std::vector<int32_t> start;
    for (int32_t i = 0; i < VARIABLES; ++i) start.push_back(std::uniform_int_distribution<int32_t>(-20, 20)(values));
    const Outcome stepped = RunWay(program, start, false);
    for (const bool prepared : {true, false}) {
      const Outcome whole = RunWay(program, start, prepared, true);
      EXPECT_EQ(stepped.normals, whole.normals) << "seed " << seed << (prepared ? ", prepared" : ", general");
      EXPECT_EQ(stepped.random, whole.random) << "seed " << seed;
    }
    if (HasFailure()) break;
  }
}

TEST_F(EquivalenceTest, TheBudgetStopsAPreparedLoopWhereItStopsTheGeneralOne) {
  // An endless loop of v0 += 1: loop start, the addition, the loop end. The
  // 5,000,000th command of the frame is an addition, and the frame ends on it.
  EventScript script;
  script.Loop();
  SetVariable(script, V(0), 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.LoopEnd();
  const std::vector<EventCommand> list = script.Build();
  for (const bool prepared : {false, true}) {
    SetValues({});
    Vizu_Interpreter* run = nullptr;
    if (prepared) {
      Prepare(list);
      run = &Run({}, -1, PREPARED_COMMON);
      run->UseCommonEventCommands(PREPARED_COMMON);
    } else {
      run = &Run(list, 1, -1);
    }
    g_runState.commandCounter = 0;
    EXPECT_EQ(run->ExecuteCommands(), 1);
    EXPECT_EQ(g_runState.commandCounter, COMMAND_BUDGET);
    EXPECT_EQ(g_variables.GetNumber(V(0)), COMMAND_BUDGET / 2) << (prepared ? "prepared" : "general");
    EXPECT_EQ(run->line, 1) << "the frame's last command is the addition";
  }
}

}  // namespace
}  // namespace interpreter_testing
