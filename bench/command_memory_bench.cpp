// What a common event of many commands holds in memory, beside the bytes of
// its file: one common event of 1,000,000 variable operations (24 bytes
// each in "CommonEvent.dat"), loaded, pre-compiled and taken by the main
// interpreter as the restart point does (an auto-start event is copied by
// it). "x_file_held" is what stays held per byte of the file, "x_file_peak"
// the peak of the whole load per byte; "held_per_command" the bytes one
// command costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "data/common_events_file.h"
#include "data/event_command_codes.h"
#include "data/file_cursor.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "peak_memory.h"
#include "runtime/game_folders.h"

namespace {

namespace fs = std::filesystem;
using bench_memory::PeakGrowth;
using bench_memory::StatusBytes;

constexpr int32_t COMMAND_COUNT = 1'000'000;

// v[i % 100] = v[i % 100 + 1] + 3: a variable operation of five arguments,
// which the pre-compiler binds.
EventCommand VariableOperation(int32_t i) {
  EventCommand command;
  command.arguments = {CMD_SET_VARIABLE, 2'000'000 + i % 100, 2'000'000 + i % 100 + 1, 3, 0};
  return command;
}

struct CommandFile {
  fs::path folder = fs::temp_directory_path() / ("vizu_command_bench_" + std::to_string(getpid()));
  int64_t bytes = 0;

  CommandFile() {
    fs::create_directories(folder / "BasicData");
    std::vector<CommonEvent> events(2);
    events[1].trigger = 0x21;  // auto-start: the main interpreter keeps its copy
    events[1].conditionVariable = 1'000'000;
    events[1].commands.clear();
    for (int32_t i = 0; i < COMMAND_COUNT; ++i) events[1].commands.push_back(VariableOperation(i));
    events[1].commands.emplace_back().SetCode(CMD_END);
    const std::vector<uint8_t> file = WriteCommonEventsFile(events, DataFileOptions{});
    bytes = static_cast<int64_t>(file.size());
    WriteBytesToFile((folder / "BasicData/CommonEvent.dat").string(), file);
  }
  ~CommandFile() {
    std::error_code error;
    fs::remove_all(folder, error);
  }
};

void BM_CommonEventCommandsHeld(benchmark::State& state) {
  static CommandFile file;
  g_dataFolder = file.folder.string() + "/";
  int64_t peak = 0, held = 0;
  bool loaded = false;
  for (auto _ : state) {
    InitCommonEventVector();
    ResetVariables();
    Vizu_Interpreter main;
    peak = PeakGrowth([&] {
      const int64_t before = StatusBytes("VmRSS:");
      loaded = LoadCommonEvents("BasicData/CommonEvent.dat") == 1;
      Vizu_Variables::PrepareCommonEvents();
      main.Reset(true);
      malloc_trim(0);
      held = StatusBytes("VmRSS:") - before;
    });
    if (!loaded) state.SkipWithError("the common events did not load");
    InitCommonEventVector();
  }
  state.counters["file_MB"] = static_cast<double>(file.bytes) / (1 << 20);
  state.counters["held_MB"] = static_cast<double>(held) / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["x_file_held"] = static_cast<double>(held) / static_cast<double>(file.bytes);
  state.counters["x_file_peak"] = static_cast<double>(peak) / static_cast<double>(file.bytes);
  state.counters["held_per_command"] = static_cast<double>(held) / COMMAND_COUNT;
}
BENCHMARK(BM_CommonEventCommandsHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
