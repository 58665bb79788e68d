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

#include "builder/bulk_content.h"
#include "builder/game_writer.h"
#include "data/map_data.h"
#include "data/program_exit.h"
#include "demo_game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "shell/database_seam.h"
#include "shell/game/game_database_seam.h"
#include "shell/game/run_vizu.h"
#include "shell/game/shutdown.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBigGameMaps = 500;

struct ProgramEnded {
  int code;
};

// The map list of the system database (type 0): one entry per map file.
constexpr size_t kMapListType = 0;

MapData BigGameMap(int index) {
  MapData map;
  map.header.name = "Map " + std::to_string(index);
  map.header.width = 60;
  map.header.height = 60;
  map.ResizeLayers();
  for (int x = 0; x < 60; ++x) map.layers[0][x][index % 60] = index;
  return map;
}

// The demo game grown to a big finished game: `maps` more maps, listed in
// the system database, and full databases and common events.
GameDescription BigGame(int maps) {
  GameDescription game = DemoGameDescription();
  DbTypeData& mapList = game.systemDb.types[kMapListType];
  DbTypeDef& mapNames = game.systemDb.typeDefs[kMapListType];
  for (int i = 0; i < maps; ++i) {
    const std::string file = "MapData/Map" + std::to_string(i) + ".mps";
    game.maps[file] = BigGameMap(i);
    DbDataEntry entry = mapList.entries.front();
    entry.stringValues[0] = file;
    mapList.entries.push_back(std::move(entry));
    mapNames.dataNames.push_back(game.maps[file].header.name);
  }
  AddBulkContent(game);
  return game;
}

class StartupGame {
 public:
  explicit StartupGame(const GameDescription& game) {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-startup-bench-" + std::to_string(seed()));
    if (!WriteGame(game, root_)) throw std::runtime_error("cannot write the game into " + root_.string());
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
  platform::RemoveKit();
}

double SecondsOf(const std::function<void()>& work, int passes) {
  const auto start = Clock::now();
  for (int i = 0; i < passes; ++i) work();
  return std::chrono::duration<double>(Clock::now() - start).count() / passes;
}

void StartupToFirstFrame(benchmark::State& state, const GameDescription& description) {
  StartupGame game(description);
  const double readSeconds = SecondsOf([&] { benchmark::DoNotOptimize(game.ReadAll()); }, 5);
  const int64_t dataBytes = game.ReadAll();
  double startSeconds = 0;
  int64_t starts = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    StartOnce(game.root());
    startSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++starts;
  }
  state.counters["data_mb"] = static_cast<double>(dataBytes) / 1e6;
  state.counters["read_ms"] = readSeconds * 1000;
  state.counters["x_read"] = starts > 0 ? startSeconds / static_cast<double>(starts) / readSeconds : 0;
}

void BM_StartupDemoGame(benchmark::State& state) { StartupToFirstFrame(state, DemoGameDescription()); }
void BM_StartupFiveHundredMaps(benchmark::State& state) { StartupToFirstFrame(state, BigGame(kBigGameMaps)); }

BENCHMARK(BM_StartupDemoGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFiveHundredMaps)->Unit(benchmark::kMillisecond);

}  // namespace
