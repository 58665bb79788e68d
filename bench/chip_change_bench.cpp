// The chip change command against a plain loop in the same run: code 242
// filling a 100 x 100 rectangle of autotile cells on a 200 x 200 map,
// through the interpreter (the fill and the corner codes of its edge),
// beside a loop writing the same 10,000 values into the same layer. The
// command's corners are checked each pass, so a pass that skips its work
// cannot look fast. Goal: "x_plain" under 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "builder/event_script_map.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "state/run_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t MAP_SIDE = 200, FIELD_FIRST = 50, FIELD_SIDE = 100;
constexpr int32_t WATER_SLOT = 5;
constexpr int32_t LAYER_NUMBER = 1;  // the command's layer 1 is layers[0]
constexpr size_t LAYER_INDEX = LAYER_NUMBER - 1;
constexpr int32_t WATER_CELL = (WATER_SLOT + 1) * 100'000 + 4444;
constexpr int32_t EMPTY_CELL = 100'000;

// The rectangle's corners and edges on the empty map, the ring left empty.
bool CommandResultHolds(const std::vector<std::vector<int32_t>>& layer) {
  constexpr size_t first = FIELD_FIRST, last = FIELD_FIRST + FIELD_SIDE - 1, middle = FIELD_FIRST + FIELD_SIDE / 2;
  return layer[first][first] == 600'214 && layer[middle][first] == 602'244 && layer[last][last] == 604'120 &&
         layer[first][middle] == 601'414 && layer[middle][middle] == WATER_CELL && layer[first - 1][first] == EMPTY_CELL &&
         layer[last + 1][last + 1] == EMPTY_CELL;
}

void SetUpMap() {
  g_map.mapData.header.width = MAP_SIDE;
  g_map.mapData.header.height = MAP_SIDE;
  g_map.mapData.ResizeLayers();
  g_map.tileFlags.assign(64, 0);
  g_runState.sceneNumber = SCENE_GAME;
}

void PlainFill(std::vector<std::vector<int32_t>>& layer) {
  for (int32_t i = FIELD_FIRST; i < FIELD_FIRST + FIELD_SIDE; ++i)
    for (int32_t j = FIELD_FIRST; j < FIELD_FIRST + FIELD_SIDE; ++j)
      layer[static_cast<size_t>(i)][static_cast<size_t>(j)] = WATER_CELL;
  benchmark::ClobberMemory();
}

void BM_ChipChangeFill(benchmark::State& state) {
  SetUpMap();
  EventScript script;
  ChangeChips(script, LAYER_NUMBER, FIELD_FIRST, FIELD_FIRST, FIELD_SIDE, FIELD_SIDE, WATER_SLOT);
  const std::vector<EventCommand> list = script.Build();
  Vizu_Interpreter run;
  Clock::duration commandTime{}, plainTime{};
  for (auto _ : state) {
    run.Reset(false);
    run.ownCommands = list;
    run.UseOwnCommands();
    run.line = 0;
    g_runState.commandCounter = 0;
    const auto start = Clock::now();
    run.Update();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    if (!CommandResultHolds(g_map.mapData.layers[LAYER_INDEX])) {
      state.SkipWithError("the command's corner codes are wrong");
      break;
    }
    const auto afterCheck = Clock::now();
    PlainFill(g_map.mapData.layers[LAYER_INDEX]);
    const auto end = Clock::now();
    commandTime += middle - start;
    plainTime += end - afterCheck;
  }
  state.counters["x_plain"] =
      std::chrono::duration<double>(commandTime).count() / std::chrono::duration<double>(plainTime).count();
  g_map = Vizu_Map();
}
BENCHMARK(BM_ChipChangeFill)->Unit(benchmark::kMicrosecond);

}  // namespace
