// Start-up to the first frame, on the demo game and on a built game of 500
// maps with full databases and a few hundred common events (the demo grown by
// the builder's bulk content, once with UTF-8 texts and once with texts in
// the Japanese code page), beside reading all of the game's files in the
// same run. A benchmark's time is one whole start, from making the kit to the
// first presented frame; "x_read" is that time over one pass reading every
// file of the game (goal: below 1.5); "end_ms" is the orderly end after the
// start, timed apart. The run is headless: the virtual clock makes the
// start-up's waits free.
//
// Every start is made as a program's first start: the game data of the start
// before was let go and the allocator's free memory given back to the system,
// so the start touches fresh memory (where page faults are dear, a large part
// of the figure; "fresh_pages" counts the pages a start touched first). An
// untimed start before the timed ones meets the allocator as the writing of
// the game left it. Two reading passes stand beside each start: "x_read"'s
// reads into one buffer kept between passes, the file reading alone;
// "x_held_read"'s reads each file into fresh memory and holds them all, as a
// program's first reading of the files does (the start's own conditions).
// The demo game's files are a few kilobytes, so its ratios are the fixed
// cost of any start (the kit, frames of the screen's size, "Vizu.ini"
// written twice) over almost nothing; they cannot come near the goal.
//
// BM_StartupCrowdedFolder starts the demo game with 100,000 files in one
// of its folders (described beside it).
//
// BM_StartupDeepDownload starts the demo game with a chain of 1,500 nested
// folders (a small file in each) downloaded into "Data/_NetDownloadData",
// planted afresh before each start, which merges it (goal: the first frame
// within 1 s; the merge alone is timed in download_merge_bench.cpp).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "builder/bulk_content.h"
#include "download_tree.h"
#include "builder/game_writer.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "data/database_links.h"
#include "data/map_data.h"
#include "data/program_exit.h"
#include "demo_game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "state/database_seam.h"
#include "shell/game_database_seam.h"
#include "shell/game_hosts.h"
#include "shell/run_vizu.h"
#include "shell/shutdown.h"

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
// the system database, and full databases and common events; its texts in
// UTF-8, or (`codePage`) in the Japanese code page as most games store them.
GameDescription BigGame(int maps, bool codePage) {
  GameDescription game = DemoGameDescription();
  DbTypeData& mapList = game.systemDb.types[kMapListType];
  DbTypeDef& mapNames = game.systemDb.typeDefs[kMapListType];
  for (int i = 0; i < maps; ++i) {
    const std::string file = "MapData/Map" + std::to_string(i) + ".mps";
    game.maps[file] = BigGameMap(i);
    DbDataEntry entry = mapList.entries.front();
    entry.stringValues.Set(0, file);
    mapList.entries.push_back(std::move(entry));
    mapNames.dataNames.push_back(game.maps[file].header.name);
  }
  AddBulkContent(game);
  game.storage.utf8 = !codePage;
  return game;
}

class StartupGame {
 public:
  explicit StartupGame(const GameDescription& game) {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-startup-bench-" + std::to_string(seed()));
    if (!WriteGame(game, root_)) throw std::runtime_error("cannot write the game into " + root_.string());
    // The files just written go to the disk now: a start's own writes
    // ("Vizu.ini") would otherwise wait for them.
    sync();
  }
  ~StartupGame() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

  // Reads every file of the game once; the bytes read. The files are read
  // into one buffer kept from pass to pass: the figure is the reading, not
  // the memory it lands in.
  int64_t ReadAll() {
    return ReadEach([this](size_t size) {
      if (buffer_.size() < size) buffer_.resize(size);
      return buffer_.data();
    });
  }

  // The same, each file read into fresh memory of its own and all of them
  // held until the pass ends, as a program keeps the data it reads; the
  // caller lets them go.
  std::vector<std::unique_ptr<char[]>> ReadAllHeld() {
    std::vector<std::unique_ptr<char[]>> held;
    ReadEach([&held](size_t size) { return held.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get(); });
    return held;
  }

 private:
  // `memoryFor(size)` gives the memory a file of `size` bytes is read into.
  template <typename MemoryFor>
  int64_t ReadEach(MemoryFor memoryFor) {
    int64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "Data")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const auto size = static_cast<size_t>(entry.file_size());
      in.read(memoryFor(size), static_cast<std::streamsize>(size));
      bytes += in.gcount();
    }
    return bytes;
  }

  fs::path root_;
  std::vector<char> buffer_;
};

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Pages this process has touched for the first time so far (minor faults).
int64_t FreshPagesTouched() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// What one start came to.
struct StartOutcome {
  bool programEnded = false;  // the program ended during the start
  bool framePresented = false;
};

// One whole start, from making the kit to the first presented frame (or
// to the end of `frames` frames).
StartOutcome StartToFirstFrame(const fs::path& game, int64_t frames = 1) {
  auto backend = std::make_unique<platform::HeadlessBackend>(nullptr);
  const platform::HeadlessWindow& window = backend->window();
  platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
  g_dataFolder = "Data/";
  RunOptions options;
  options.gameFolder = game;
  options.cycleLimit = frames;
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  SetProgramExitHook([](int code) { throw ProgramEnded{code}; });
  StartOutcome outcome;
  try {
    RunVizu(options);
  } catch (const ProgramEnded&) {
    outcome.programEnded = true;
  }
  outcome.framePresented = window.PresentedFrames() >= 1;
  return outcome;
}

// The orderly end of the run, then the game's data let go, as a process's
// first start finds none to replace.
void EndRun(const StartOutcome& outcome) {
  try {
    if (!outcome.programEnded) Shutdown();
  } catch (const ProgramEnded&) {
  }
  SetProgramExitHook({});
  RemoveGameHosts();
  platform::RemoveKit();
  g_systemDb = Vizu_Database();
  g_userDb = Vizu_Database();
  g_variableDb = Vizu_Database();
  ClearDatabaseNameMaps();
  InitCommonEventVector();
}

// One start, untimed, so that the timed ones do not meet the allocator as
// the writing of the game left it.
void WarmUp(const fs::path& game) {
  EndRun(StartToFirstFrame(game));
  malloc_trim(0);
}

// `beforeEachStart`, when given, readies the game folder for each start,
// untimed; `afterEachStart` tidies it before the reading passes.
void StartupToFirstFrame(benchmark::State& state, const GameDescription& description,
                         const std::function<void(const fs::path&)>& beforeEachStart = {},
                         const std::function<void(const fs::path&)>& afterEachStart = {}) {
  StartupGame game(description);
  const int64_t dataBytes = game.ReadAll();  // also brings the files into the page cache
  double startSeconds = 0, endSeconds = 0, readSeconds = 0, heldReadSeconds = 0;
  int64_t starts = 0;
  WarmUp(game.root());
  int64_t freshPages = 0;
  for (auto _ : state) {
    if (beforeEachStart) {
      state.PauseTiming();
      beforeEachStart(game.root());
      state.ResumeTiming();
    }
    const int64_t pagesBefore = FreshPagesTouched();
    const auto start = Clock::now();
    const StartOutcome outcome = StartToFirstFrame(game.root());
    startSeconds += SecondsSince(start);
    freshPages += FreshPagesTouched() - pagesBefore;
    state.PauseTiming();
    const auto end = Clock::now();
    EndRun(outcome);
    endSeconds += SecondsSince(end);
    if (afterEachStart) afterEachStart(game.root());
    // The baseline is taken beside each start, so both meet the same load
    // of a busy machine.
    const auto read = Clock::now();
    benchmark::DoNotOptimize(game.ReadAll());
    readSeconds += SecondsSince(read);
    malloc_trim(0);
    const auto heldRead = Clock::now();
    std::vector<std::unique_ptr<char[]>> held = game.ReadAllHeld();
    heldReadSeconds += SecondsSince(heldRead);
    held.clear();
    ++starts;
    if (!outcome.framePresented) state.SkipWithError("the start presented no frame");
    // Free memory goes back to the system, so each start touches fresh
    // memory as a program's start does, whatever the allocator kept.
    malloc_trim(0);
    state.ResumeTiming();
  }
  if (starts == 0) return;
  state.counters["data_mb"] = static_cast<double>(dataBytes) / 1e6;
  state.counters["read_ms"] = readSeconds / static_cast<double>(starts) * 1000;
  state.counters["held_read_ms"] = heldReadSeconds / static_cast<double>(starts) * 1000;
  state.counters["end_ms"] = endSeconds / static_cast<double>(starts) * 1000;
  state.counters["fresh_pages"] = static_cast<double>(freshPages) / static_cast<double>(starts);
  state.counters["x_read"] = startSeconds / readSeconds;
  state.counters["x_held_read"] = startSeconds / heldReadSeconds;
}

void BM_StartupDemoGame(benchmark::State& state) { StartupToFirstFrame(state, DemoGameDescription()); }
void BM_StartupFiveHundredMaps(benchmark::State& state) {
  StartupToFirstFrame(state, BigGame(kBigGameMaps, state.range(0) == 1));
}

void BM_StartupDeepDownload(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  StartupToFirstFrame(
      state, DemoGameDescription(),
      [depth](const fs::path& game) { bench_trees::WriteChain(game / "Data/_NetDownloadData", depth, 1, "d"); },
      [&state](const fs::path& game) {
        if (fs::exists(game / "Data/_NetDownloadData")) state.SkipWithError("the download was not merged");
        bench_trees::RemoveTree(game / "Data/d");
      });
}

// The demo game to its thirtieth frame with 100,000 empty files in its data
// folder (game_folder 0) or its game folder (1), beside the same start of
// the demo game without them in the same run: "extra_s" is what the files
// add to a start (goal: at most 3), "x_plain" the ratio of the two. With
// fonts 1 the files are named as fonts (".ttf"), each of them then tried as
// one and refused.
void BM_StartupCrowdedFolder(benchmark::State& state) {
  constexpr int kEntries = 100'000;
  constexpr int kFrames = 30;
  StartupGame crowded(DemoGameDescription());
  StartupGame plain(DemoGameDescription());
  const fs::path folder = state.range(0) == 0 ? crowded.root() / "Data" : crowded.root();
  const char* const pattern = state.range(1) == 0 ? "entry%06d.dat" : "entry%06d.ttf";
  char name[32];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(name, sizeof name, pattern, i);
    std::ofstream(folder / name);
  }
  WarmUp(plain.root());
  double crowdedSeconds = 0, plainSeconds = 0;
  int64_t starts = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    StartOutcome outcome = StartToFirstFrame(crowded.root(), kFrames);
    crowdedSeconds += SecondsSince(start);
    state.PauseTiming();
    EndRun(outcome);
    if (!outcome.framePresented) state.SkipWithError("the start presented no frame");
    start = Clock::now();
    outcome = StartToFirstFrame(plain.root(), kFrames);
    plainSeconds += SecondsSince(start);
    EndRun(outcome);
    ++starts;
    malloc_trim(0);
    state.ResumeTiming();
  }
  if (starts == 0) return;
  state.counters["plain_s"] = plainSeconds / static_cast<double>(starts);
  state.counters["extra_s"] = (crowdedSeconds - plainSeconds) / static_cast<double>(starts);
  state.counters["x_plain"] = crowdedSeconds / plainSeconds;
}

BENCHMARK(BM_StartupDemoGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupDeepDownload)->ArgName("depth")->Arg(1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupCrowdedFolder)
    ->ArgNames({"game_folder", "fonts"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFiveHundredMaps)->ArgName("cp932")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
