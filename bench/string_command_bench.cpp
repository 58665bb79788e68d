// The string command through the interpreter against the same work on a
// plain std::string in the same run: 10,000 appends of a 16-byte literal
// ending in a line feed, one replace of every "a" by "bb", then 1,000 cuts
// of the first line. Goal: "x_native" under 5. An append that copies the
// whole text (quadratic), a replace that rebuilds the text per occurrence or
// an expansion that copies a plain source would miss it by far.
// Beside it: 10,000 database reads and writes by number (5,000 of each) run
// prepared and general; goal: the prepared run at least 3 times faster
// ("x_general" of the general run to the prepared one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_strings.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "state/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t APPENDS = 10'000;
constexpr int32_t CUTS = 1'000;
constexpr int32_t DB_PASSES = 5'000;
constexpr int32_t TEXT = 3'000'000, LINE = 3'000'001;
constexpr int32_t NORMAL = 2'000'000;
const std::string kPiece = "abcdefghijklmna\n";  // 16 bytes, two of them "a"

double Ratio(Clock::duration a, Clock::duration b) {
  return std::chrono::duration<double>(a).count() / std::chrono::duration<double>(b).count();
}

std::vector<EventCommand> StringList() {
  EventScript script;
  script.LoopCount(APPENDS);
  SetString(script, TEXT, StringFlags(0, 0x100), kPiece);
  script.LoopEnd();
  SetString(script, TEXT, StringFlags(0, 0x900), "a", 0, "bb");
  script.LoopCount(CUTS);
  SetString(script, LINE, StringFlags(1, 0x300), "", TEXT);
  script.LoopEnd();
  return script.Build();
}

std::string Native() {
  std::string text;
  for (int32_t i = 0; i < APPENDS; ++i) text += kPiece;
  std::string replaced;
  replaced.reserve(text.size() * 2);
  for (char c : text) {
    if (c == 'a')
      replaced += "bb";
    else
      replaced += c;
  }
  text.swap(replaced);
  std::string line;
  for (int32_t i = 0; i < CUTS; ++i) {
    const size_t end = text.find('\n');
    line = text.substr(0, end);
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
  }
  return text + "|" + line;
}

Clock::duration RunList(const std::vector<EventCommand>& list, bool prepared) {
  Vizu_Interpreter run;
  run.Reset(false);
  if (prepared) {
    run.UseCommonEventCommands(1);
    run.commonEventNumber = 1;
  } else {
    run.ownCommands = list;
    run.UseOwnCommands();
    run.commonEventNumber = -1;
  }
  run.line = 0;
  // Frames as the map update runs them, until the list ends.
  const auto start = Clock::now();
  while (run.Running()) {
    g_runState.commandCounter = 0;
    run.Update();
  }
  return Clock::now() - start;
}

void SetUpStore() {
  ResizeCommonEventVector(2);
  ResetVariables();
  g_runState.sceneNumber = SCENE_GAME;
  g_variables.variableSets.resize(10);
  g_variables.variableSets[0].assign(100, 0);
  g_variables.stringVariables.assign(10, std::string());
}

void BM_StringCommand(benchmark::State& state) {
  SetUpStore();
  const std::vector<EventCommand> list = StringList();
  Clock::duration interpreterTime = Clock::duration::max(), nativeTime = Clock::duration::max();
  for (auto _ : state) {
    g_variables.stringVariables.assign(10, std::string());
    interpreterTime = std::min(interpreterTime, RunList(list, false));
    const std::string interpreted = g_variables.stringVariables[0] + "|" + g_variables.stringVariables[1];
    const auto start = Clock::now();
    const std::string native = Native();
    nativeTime = std::min(nativeTime, Clock::now() - start);
    if (interpreted != native) {
      state.SkipWithError("the interpreter's text differs from the native one");
      break;
    }
  }
  state.counters["x_native"] = Ratio(interpreterTime, nativeTime);
  state.counters["interpreter_ms"] = std::chrono::duration<double, std::milli>(interpreterTime).count();
  InitCommonEventVector();
  ResetVariables();
}

std::vector<EventCommand> DatabaseList() {
  EventScript script;
  script.LoopCount(DB_PASSES);
  DatabaseCell(script, 1, NORMAL + 1, 1, {2, 0, 0, 1}, NORMAL + 2);  // user db: cell += v2
  DatabaseCell(script, 1, NORMAL + 1, 1, {2, 1, 0, 0}, NORMAL + 3);  // v3 = cell
  script.LoopEnd();
  return script.Build();
}

void BM_DatabasePrepared(benchmark::State& state) {
  SetUpStore();
  g_userDb.types.resize(2);
  g_userDb.typeDefs.resize(2);
  g_userDb.types[1].itemIds = {2000, 1000};
  g_userDb.types[1].entries.assign(4, DbDataEntry());
  g_userDb.types[1].FitEntriesToItems();
  const std::vector<EventCommand> list = DatabaseList();
  g_commonEvents[1].commands = list;
  Vizu_Variables::PrepareCommonEvents();
  Clock::duration preparedTime = Clock::duration::max(), generalTime = Clock::duration::max();
  for (auto _ : state) {
    g_variables.variableSets[0][1] = 2;
    g_variables.variableSets[0][2] = 3;
    g_userDb.SetInt(1, 2, 1, 0);
    preparedTime = std::min(preparedTime, RunList(list, true));
    const int32_t prepared = g_variables.variableSets[0][3];
    g_userDb.SetInt(1, 2, 1, 0);
    generalTime = std::min(generalTime, RunList(list, false));
    if (prepared != g_variables.variableSets[0][3] || prepared != 3 * DB_PASSES) {
      state.SkipWithError("the prepared and general runs differ");
      break;
    }
  }
  state.counters["x_general"] = Ratio(generalTime, preparedTime);
  state.counters["prepared_ms"] = std::chrono::duration<double, std::milli>(preparedTime).count();
  InitCommonEventVector();
  ResetDatabases();
  ResetVariables();
}

BENCHMARK(BM_StringCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabasePrepared)->Unit(benchmark::kMillisecond);

}  // namespace
