// The event interpreter against native code in the same run:
// (a) one frame's whole command budget (5,000,000 commands of an endless
//     loop of loop, label and branch-end codes) beside a native loop that
//     switches over the same code sequence; goal: "x_native" within 5.
// (c) a common event whose counted loop runs about 1,000,000 commands of
//     variable arithmetic and conditions (200,000 passes of: v5 += v6 x 3;
//     if v5 > 1,000 then v5 -= 1,000; v7 += 1), prepared and plain, beside a
//     native loop doing the general path's 64-bit saturated arithmetic on a
//     vector (the prepared path wraps in 32 bits instead; these values stay
//     far from either bound); all three must end with the same values. Goal: prepared "x_native"
//     within 10; "x_native_plain" is reported. The ratios are of the best
//     times of each path.
// (b) 100,000 common-event calls with two number arguments and a return
//     value beside a native function writing the same slots; "x_native" is
//     reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_variables.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/condition_layout.h"
#include "interpreter/variable_arithmetic.h"
#include "data/common_events_file.h"
#include "data/event_command_codes.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "state/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t CALLS = 100000;

double Ratio(Clock::duration a, Clock::duration b) {
  return std::chrono::duration<double>(a).count() / std::chrono::duration<double>(b).count();
}

// The native loop: the same codes, the same loop stack and branch states.
int32_t NativeBudget(const std::vector<int32_t>& codes, const std::vector<int32_t>& indents) {
  std::vector<int32_t> loopIndents, loopCounts;
  std::array<int32_t, BRANCH_STATE_COUNT> states{};
  int32_t counter = 0;
  int32_t line = -1;
  const int32_t size = static_cast<int32_t>(codes.size());
  while (counter < COMMAND_BUDGET) {
    line = line + 1 < size ? line + 1 : 0;
    const int32_t indent = indents[static_cast<size_t>(line)];
    switch (codes[static_cast<size_t>(line)]) {
      case CMD_LOOP:
        loopIndents.push_back(indent);
        loopCounts.push_back(ENDLESS_LOOP_COUNT);
        break;
      case CMD_LABEL:
        break;
      case CMD_BRANCH_END:
        states[static_cast<size_t>(indent)] = BRANCH_CLOSED;
        break;
      case CMD_LOOP_END:
        --loopCounts.back();
        for (int32_t i = line - 1; i >= 0; --i)
          if (indents[static_cast<size_t>(i)] == indent) {
            line = i;
            break;
          }
        break;
      default:
        break;
    }
    benchmark::ClobberMemory();
    ++counter;
  }
  return states[1] + line;
}

void BM_OneFrameBudget(benchmark::State& state) {
  const std::vector<EventCommand> list =
      EventScript().Loop().Label("a").Command(CMD_BRANCH_END).Label("b").Command(CMD_BRANCH_END).LoopEnd().Build();
  std::vector<int32_t> codes, indents;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    codes.push_back(list[i].code());
    indents.push_back(list[i].indent);
  }
  Clock::duration interpreterTime{}, nativeTime{};
  for (auto _ : state) {
    Vizu_Interpreter run;
    run.Reset(false);
    run.ownCommands = list;
    run.UseOwnCommands();
    run.line = 0;
    g_runState.commandCounter = 0;
    const auto start = Clock::now();
    benchmark::DoNotOptimize(run.ExecuteCommands());
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(NativeBudget(codes, indents));
    const auto end = Clock::now();
    interpreterTime += middle - start;
    nativeTime += end - middle;
  }
  state.counters["x_native"] = Ratio(interpreterTime, nativeTime);
}

struct Slots {
  std::array<int32_t, 100> numbers{};
  int32_t result = 0;
};

__attribute__((noinline)) void NativeCall(Slots& slots, int32_t a, int32_t b) {
  slots.numbers[0] = a;
  slots.numbers[1] = b;
  slots.result = slots.numbers[0];
}

void BM_CommonEventCalls(benchmark::State& state) {
  ResizeCommonEventVector(2);
  ResetVariables();
  g_runState.sceneNumber = SCENE_GAME;  // a running game: nothing holds the interpreter
  g_commonEvents[1].commands = EventScript().Build();
  g_commonEvents[1].returnSlot = 0;
  const std::vector<EventCommand> list =
      EventScript().LoopCount(CALLS).Call(500'001, {3, 4}, {}, 15'000'010).LoopEnd().Build();
  Clock::duration interpreterTime{}, nativeTime{};
  for (auto _ : state) {
    Vizu_Interpreter run;
    run.Reset(false);
    run.ownCommands = list;
    run.UseOwnCommands();
    run.commonEventNumber = 0;
    run.line = 0;
    const auto start = Clock::now();
    while (run.Running()) {
      g_runState.commandCounter = 0;
      run.Update();
    }
    const auto middle = Clock::now();
    Slots slots;
    for (int32_t i = 0; i < CALLS; ++i) {
      NativeCall(slots, 3, 4);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(slots.result);
    const auto end = Clock::now();
    interpreterTime += middle - start;
    nativeTime += end - middle;
  }
  state.counters["x_native"] = Ratio(interpreterTime, nativeTime);
  InitCommonEventVector();
  ResetVariables();
}

constexpr int32_t ARITHMETIC_PASSES = 200'000;
constexpr int32_t NORMAL = 2'000'000;

// The native loop: the same operations on a vector the compiler may not fold.
void NativeArithmetic(std::vector<int32_t>& v) {
  for (int32_t i = 0; i < ARITHMETIC_PASSES; ++i) {
    v[5] = SaturateValue(int64_t{v[5]} + SaturateValue(int64_t{v[6]} * 3));
    if (v[5] > 1000) v[5] = SaturateValue(int64_t{v[5]} - 1000);
    v[7] = SaturateValue(int64_t{v[7]} + 1);
    benchmark::ClobberMemory();
  }
}

std::vector<EventCommand> ArithmeticList() {
  EventScript script;
  script.LoopCount(ARITHMETIC_PASSES);
  SetVariable(script, NORMAL + 5, NORMAL + 6, 3, VariableFlags(ASSIGN_ADD, CALC_MUL));
  BranchNumber(script, {{NORMAL + 5, 1000, COMPARE_GREATER}});
  CaseOf(script, 1);
  SetVariable(script, NORMAL + 5, 1000, 0, VariableFlags(ASSIGN_SUB, CALC_ADD));
  script.BranchEnd();
  SetVariable(script, NORMAL + 7, 1, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
  script.LoopEnd();
  return script.Build();
}

void StartValues() {
  g_variables.variableSets.resize(10);
  g_variables.variableSets[0].assign(100, 0);
  g_variables.variableSets[0][6] = 7;
}

// Runs the list once, in one frame's dispatch; the time taken.
Clock::duration RunArithmetic(bool prepared) {
  StartValues();
  Vizu_Interpreter run;
  run.Reset(false);
  if (prepared) {
    run.UseCommonEventCommands(1);
    run.commonEventNumber = 1;
  } else {
    run.ownCommands = ArithmeticList();
    run.UseOwnCommands();
    run.commonEventNumber = -1;
  }
  run.line = 0;
  g_runState.commandCounter = 0;
  const auto start = Clock::now();
  benchmark::DoNotOptimize(run.ExecuteCommands());
  return Clock::now() - start;
}

void BM_VariableArithmetic(benchmark::State& state) {
  ResizeCommonEventVector(2);
  ResetVariables();
  g_runState.sceneNumber = SCENE_GAME;
  StartValues();
  g_commonEvents[1].commands = ArithmeticList();
  Vizu_Variables::PrepareCommonEvents();
  // The best time of each path: the machine is shared, and the native loop
  // is short enough for one preemption to double it.
  Clock::duration preparedTime = Clock::duration::max(), plainTime = Clock::duration::max(),
                  nativeTime = Clock::duration::max();
  for (auto _ : state) {
    preparedTime = std::min(preparedTime, RunArithmetic(true));
    const std::vector<int32_t> prepared(g_variables.variableSets[0].begin(), g_variables.variableSets[0].begin() + 8);
    const int32_t preparedCount = g_runState.commandCounter;
    plainTime = std::min(plainTime, RunArithmetic(false));
    const std::vector<int32_t> plain(g_variables.variableSets[0].begin(), g_variables.variableSets[0].begin() + 8);
    std::vector<int32_t> native(100, 0);
    native[6] = 7;
    const auto start = Clock::now();
    NativeArithmetic(native);
    nativeTime = std::min(nativeTime, Clock::now() - start);
    native.resize(8);
    if (prepared != native || plain != native || prepared[7] != ARITHMETIC_PASSES) {
      state.SkipWithError("the interpreter's values differ from the native loop's");
      break;
    }
    if (preparedCount >= COMMAND_BUDGET) {
      state.SkipWithError("the loop did not finish in one frame's budget");
      break;
    }
    state.counters["commands"] = preparedCount;
  }
  state.counters["prepared_ms"] = std::chrono::duration<double, std::milli>(preparedTime).count();
  state.counters["x_native"] = Ratio(preparedTime, nativeTime);
  state.counters["x_native_plain"] = Ratio(plainTime, nativeTime);
  InitCommonEventVector();
  ResetVariables();
}

BENCHMARK(BM_OneFrameBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariableArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommonEventCalls)->Unit(benchmark::kMillisecond);

}  // namespace
