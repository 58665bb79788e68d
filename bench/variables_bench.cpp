// 1,000,000 mixed reads and writes through the variable store, by kind of
// variable (normal variables, common-event self variables, variable-database
// cells), against the same reads and writes on a plain vector of int32 in
// the same run. Each benchmark reports "x_vector", the store's time over the
// vector's (goal for normal variables: within 10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "interpreter/variable_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t OPERATIONS = 1000000;
constexpr int32_t CELLS = 1000;

// The store's addresses of one kind, and each one's index in the vector.
struct Addresses {
  std::vector<int32_t> ids;
  std::vector<int32_t> indexes;
};

Addresses Mixed(int32_t (*idOfIndex)(int32_t)) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> pick(0, CELLS - 1);
  Addresses addresses;
  for (int32_t i = 0; i < OPERATIONS; ++i) {
    const int32_t index = pick(random);
    addresses.indexes.push_back(index);
    addresses.ids.push_back(idOfIndex(index));
  }
  return addresses;
}

int32_t NormalId(int32_t index) { return 2000000 + index; }
// 10 common events of 100 slots, the string slots 5..9 left out.
int32_t CommonSelfId(int32_t index) {
  const int32_t common = index / 100, slot = index % 100;
  return 15000000 + common * 100 + (slot >= 5 && slot <= 9 ? slot + 5 : slot);
}
int32_t VariableDbId(int32_t index) { return 1100000000 + index * 100; }

void Prepare() {
  ResizeCommonEventVector(CELLS / 100);
  g_variableDb = Vizu_Database();
  g_variableDb.types.resize(1);
  g_variableDb.types[0].itemIds = {1000};
  g_variableDb.types[0].entries.assign(CELLS, DbDataEntry());
  g_variableDb.types[0].FitEntriesToItems();
  g_variableDb.typeDefs.resize(1);
  g_variableDb.typeDefs[0].itemDefaults = {0};
  g_variableDb.typeDefs[0].dataNames.assign(CELLS, "");
  g_editorVersion = 325;
  ResetVariables();
  g_variables.variableSets[0].assign(CELLS, 0);
}

// Every other operation a write of the sum read so far, the others reads.
void RunMixed(benchmark::State& state, int32_t (*idOfIndex)(int32_t)) {
  Prepare();
  const Addresses addresses = Mixed(idOfIndex);
  std::vector<int32_t> plain(CELLS, 0);
  Clock::duration storeTime{}, vectorTime{};
  for (auto _ : state) {
    int32_t sum = 0;
    const auto storeStart = Clock::now();
    for (int32_t i = 0; i < OPERATIONS; ++i) {
      if (i & 1)
        g_variables.SetNumber(addresses.ids[static_cast<size_t>(i)], sum);
      else
        sum += g_variables.GetNumber(addresses.ids[static_cast<size_t>(i)]);
    }
    benchmark::DoNotOptimize(sum);
    const auto vectorStart = Clock::now();
    sum = 0;
    for (int32_t i = 0; i < OPERATIONS; ++i) {
      int32_t& cell = plain[static_cast<size_t>(addresses.indexes[static_cast<size_t>(i)])];
      if (i & 1)
        cell = sum;
      else
        sum += cell;
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
    const auto end = Clock::now();
    storeTime += vectorStart - storeStart;
    vectorTime += end - vectorStart;
  }
  state.counters["x_vector"] =
      std::chrono::duration<double>(storeTime).count() / std::chrono::duration<double>(vectorTime).count();
  ResetDatabases();
  InitCommonEventVector();
  ResetVariables();
}

void BM_NormalVariables(benchmark::State& state) { RunMixed(state, NormalId); }
void BM_CommonSelfVariables(benchmark::State& state) { RunMixed(state, CommonSelfId); }
void BM_VariableDatabaseCells(benchmark::State& state) { RunMixed(state, VariableDbId); }

BENCHMARK(BM_NormalVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommonSelfVariables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VariableDatabaseCells)->Unit(benchmark::kMillisecond);

}  // namespace
