// Reading every file of a packed game of about 50 MB through the game file
// system, against reading the same files loose from disk in the same run.
// The game is generated and packed here: pictures and sounds that do not
// compress, and maps and databases that do. Each archive benchmark reports
// "x_loose", its time per pass over the time of a loose pass (goal: below 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first call to Game() builds a single shared game, which writes the files, packs a second
// copy and times the loose reads. Each benchmark then sets up its own file reader over the loose
// or the packed folder and hands it to RunPasses, which times whole passes of ReadAll and divides
// by the stored loose time. The packed runs must use the same keys the game was packed with, so
// both sides take them from this one constant.
const archive::BuiltinKeys kBenchKeys{"BenchPad", {"bench ten", "bench eleven", "bench twelve"}};

// The generated game: a loose copy and a packed copy, removed at exit.
class BenchGame {
 public:
  // The order matters: Generate fills files_ and totalBytes_, the copy must exist before packing,
  // and the loose timing comes last because it reads through files_.
  BenchGame() {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-archive-bench-" + std::to_string(seed()));
    Generate(root_ / "loose/Data");
    fs::create_directories(root_ / "packed");
    fs::copy(root_ / "loose/Data", root_ / "packed/Data", fs::copy_options::recursive);
    std::string error;
    if (!builder::PackGame(root_ / "packed", {}, kBenchKeys, error)) throw std::runtime_error(error);
    // With the unpacked copy gone, reads from the packed folder can only be served by the archive.
    fs::remove_all(root_ / "packed/Data");
    looseSeconds_ = MedianLoosePass();
  }
  ~BenchGame() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path Loose() const { return root_ / "loose"; }
  fs::path Packed() const { return root_ / "packed"; }
  const std::vector<std::string>& Files() const { return files_; }
  int64_t TotalBytes() const { return totalBytes_; }
  double LooseSeconds() const { return looseSeconds_; }

  // Reads every file once; the bytes read.
  int64_t ReadAll(platform::GameFiles& files) const {
    // A file that cannot be read throws, so a pass that skips files never yields a time.
    int64_t bytes = 0;
    for (const std::string& file : files_) {
      const auto contents = files.ReadWhole(file, UINT64_MAX);
      if (!contents) throw std::runtime_error("cannot read " + file + ": " + files.LastError());
      bytes += static_cast<int64_t>(contents->size());
      benchmark::DoNotOptimize(contents->data());
    }
    return bytes;
  }

 private:
  void Add(const fs::path& data, const std::string& relative, const std::vector<uint8_t>& bytes) {
    fs::create_directories((data / relative).parent_path());
    std::ofstream(data / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Names are kept relative to the game folder, so one list serves both the loose and the packed
    // copy.
    files_.push_back("Data/" + relative);
    totalBytes_ += static_cast<int64_t>(bytes.size());
  }

  void Generate(const fs::path& data) {
    // The fixed seed gives the same file contents on every run, which keeps results comparable.
    std::mt19937 random(1234);
    const auto noise = [&](size_t size) {
      std::vector<uint8_t> bytes(size);
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
      return bytes;
    };
    const auto structured = [&](size_t size) {
      std::vector<uint8_t> bytes(size);
      // In each block of 64 bytes the first 48 repeat one value from 0 to 6 and the last 16 are
      // random below 16. Byte 130 lies in block 2 at offset 2, so it is 2.
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 64 < 48 ? (i / 64) % 7 : random() % 16);
      return bytes;
    };
    // The sizes add up to 28.8 + 12 + 8 + 0.9 = 49.7 million bytes.
    for (int i = 0; i < 160; ++i) Add(data, "Picture/pic" + std::to_string(i) + ".png", noise(180'000));
    for (int i = 0; i < 60; ++i) Add(data, "Sound/se" + std::to_string(i) + ".ogg", noise(200'000));
    for (int i = 0; i < 200; ++i) Add(data, "MapData/map" + std::to_string(i) + ".mps", structured(40'000));
    for (int i = 0; i < 3; ++i) Add(data, "BasicData/db" + std::to_string(i) + ".dat", structured(300'000));
  }

  double MedianLoosePass() const {
    platform::HandleRegistry handles;
    platform::GameFiles files(Loose(), handles);
    std::vector<double> passes;
    for (int pass = 0; pass < 5; ++pass) {
      const auto start = Clock::now();
      ReadAll(files);
      passes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(passes.begin(), passes.end());
    // Of five sorted passes this takes index 2, so one slow first pass with cold caches does not
    // shift the baseline.
    return passes[passes.size() / 2];
  }

  fs::path root_;
  std::vector<std::string> files_;
  int64_t totalBytes_ = 0;
  double looseSeconds_ = 0;
};

const BenchGame& Game() {
  static const BenchGame game;
  return game;
}

// Runs passes over every file and reports bytes per second and x_loose.
void RunPasses(benchmark::State& state, platform::GameFiles& files) {
  const BenchGame& game = Game();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    game.ReadAll(files);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += elapsed;
    // The benchmarks are registered with manual time, so each iteration has to report its own
    // duration here.
    state.SetIterationTime(elapsed);
  }
  state.SetBytesProcessed(state.iterations() * game.TotalBytes());
  // Mean seconds per pass over the loose median: 10 passes in 0.6 s against 0.04 s loose give 1.5.
  state.counters["x_loose"] = seconds / static_cast<double>(state.iterations()) / game.LooseSeconds();
  state.counters["MB"] = static_cast<double>(game.TotalBytes()) / 1e6;
}

void BM_ReadLooseGame(benchmark::State& state) {
  platform::HandleRegistry handles;
  platform::GameFiles files(Game().Loose(), handles);
  RunPasses(state, files);
}

void BM_ReadPackedGame(benchmark::State& state) {
  const std::string keyText = archive::ArchiveKeyTextForVariant(10, "", kBenchKeys);
  // Declared before files and so destroyed after it, which keeps the source of the opener alive
  // while files can still use it.
  archive::ArchivePreloads preloads(keyText, kBenchKeys.paddingText);
  platform::HandleRegistry handles;
  platform::GameFiles files(Game().Packed(), handles);
  files.SetArchiveReading(preloads.Opener(), ".tesk", keyText, true);
  RunPasses(state, files);
}

void BM_ReadPreloadedGame(benchmark::State& state) {
  const std::string keyText = archive::ArchiveKeyTextForVariant(10, "", kBenchKeys);
  archive::ArchivePreloads preloads(keyText, kBenchKeys.paddingText);
  std::string error;
  // Preloading happens before the timed passes, so its cost is not part of x_loose.
  if (!preloads.PreloadArchive(Game().Packed() / "Data.tesk", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::HandleRegistry handles;
  platform::GameFiles files(Game().Packed(), handles);
  files.SetArchiveReading(preloads.Opener(), ".tesk", keyText, true);
  RunPasses(state, files);
}

BENCHMARK(BM_ReadLooseGame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPackedGame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPreloadedGame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
