// Start-up to the first frame, on the demo game and on a built game with 500
// maps (the demo's databases; larger databases are still to be described), beside reading all of the game's files in the same run. Each
// benchmark reports "x_read", its time per start over the time of one pass
// reading every file of the game (goal: below 1.5). The run is headless: the
// virtual clock makes start-up's waits free, so the figure is the work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "builder/map_writer.h"
#include "data/map_data.h"
#include "data/program_exit.h"
#include "demo_game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "shell/database_seam.h"
#include "shell/game/game_database_seam.h"
#include "shell/game/game_hosts.h"
#include "shell/game/run_vizu.h"
#include "shell/game/shutdown.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBigGameMaps = 500;

struct ProgramEnded {
  int code;
};

class StartupGame {
 public:
  explicit StartupGame(int maps) {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-startup-bench-" + std::to_string(seed()));
    std::string error;
    if (!WriteDemoGame(root_, error)) throw std::runtime_error(error);
    for (int i = 0; i < maps; ++i) WriteMap(i);
  }
  ~StartupGame() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

  // Reads every file of the game once; the bytes read.
  int64_t ReadAll() const {
    int64_t bytes = 0;
    std::vector<char> buffer;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "Data")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      buffer.resize(static_cast<size_t>(entry.file_size()));
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      bytes += in.gcount();
    }
    return bytes;
  }

 private:
  void WriteMap(int index) const {
    MapData map;
    map.header.name = "Map " + std::to_string(index);
    map.header.width = 60;
    map.header.height = 60;
    map.ResizeLayers();
    for (int x = 0; x < 60; ++x) map.layers[0][x][index % 60] = index;
    const std::vector<uint8_t> bytes = WriteMapFile(map, DataFileOptions{});
    const fs::path path = root_ / "Data/MapData" / ("Map" + std::to_string(index) + ".mps");
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  fs::path root_;
};

// One whole start to the first presented frame, then the orderly end.
void StartOnce(const fs::path& game) {
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  g_dataFolder = "Data/";
  RunOptions options;
  options.gameFolder = game;
  options.cycleLimit = 1;
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  SetProgramExitHook([](int code) { throw ProgramEnded{code}; });
  try {
    RunVizu(options);
    Shutdown();
  } catch (const ProgramEnded&) {
  }
  SetProgramExitHook({});
  RemoveGameHosts();
  platform::RemoveKit();
}

double SecondsOf(const std::function<void()>& work, int passes) {
  const auto start = Clock::now();
  for (int i = 0; i < passes; ++i) work();
  return std::chrono::duration<double>(Clock::now() - start).count() / passes;
}

void StartupToFirstFrame(benchmark::State& state, int maps) {
  StartupGame game(maps);
  const double readSeconds = SecondsOf([&] { benchmark::DoNotOptimize(game.ReadAll()); }, 5);
  double startSeconds = 0;
  int64_t starts = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    StartOnce(game.root());
    startSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++starts;
  }
  state.counters["read_ms"] = readSeconds * 1000;
  state.counters["x_read"] = starts > 0 ? startSeconds / static_cast<double>(starts) / readSeconds : 0;
}

void BM_StartupDemoGame(benchmark::State& state) { StartupToFirstFrame(state, 0); }
void BM_StartupFiveHundredMaps(benchmark::State& state) { StartupToFirstFrame(state, kBigGameMaps); }

BENCHMARK(BM_StartupDemoGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFiveHundredMaps)->Unit(benchmark::kMillisecond);

}  // namespace
