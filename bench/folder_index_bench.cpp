// A lookup in another spelling in a folder of 100,000 entries (the data
// folder, or the game folder; and 500,000 in the data folder, more than the
// file system's index of names keeps beside other folders), through the
// game file system with archive
// reading on, so that each lookup also looks for the archive of each folder
// on its way. The baseline, timed beside it in the same run, is one plain
// listing of the crowded folder: what every such lookup cost when each
// listed the folder again. Reports "lookup_ms" (goal: within a frame's
// 16.6 ms) and "x_listing", a lookup's time over the listing's.
// BM_ListingKeptToEndings times start-up's listing kept to a few endings
// against the full listing of the same folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/folder_listing.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100'000;
constexpr int kManyEntries = 500'000;
constexpr int kLookups = 200;

enum class Crowded { DataFolder = 0, GameFolder = 1 };

// A game folder with one picture, and `entries` empty files in the crowded
// folder; removed at exit.
class CrowdedGame {
 public:
  explicit CrowdedGame(Crowded where, int entries = kEntries) {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-folder-index-bench-" + std::to_string(seed()));
    fs::create_directories(root_ / "Data/Picture");
    std::ofstream(root_ / "Data/Picture/Title.png") << "title";
    crowded_ = where == Crowded::DataFolder ? root_ / "Data" : root_;
    char name[32];
    for (int i = 0; i < entries; ++i) {
      std::snprintf(name, sizeof name, "entry%06d.dat", i);
      std::ofstream(crowded_ / name);
    }
  }
  ~CrowdedGame() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  const fs::path& crowded() const { return crowded_; }

 private:
  fs::path root_;
  fs::path crowded_;
};

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

size_t ListPlainly(const fs::path& folder) {
  size_t names = 0;
  for (const auto& entry : fs::directory_iterator(folder)) names += entry.path().filename().native().size() > 0;
  return names;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_LookupInAnotherSpelling(benchmark::State& state) {
  const CrowdedGame game(static_cast<Crowded>(state.range(0)), static_cast<int>(state.range(1)));
  platform::HandleRegistry handles;
  platform::GameFiles files(game.root(), handles);
  files.SetArchiveReading(
      [](const fs::path&, platform::OwnedDescriptor, const std::string&,
         std::string&) -> std::unique_ptr<platform::ArchiveSource> {
        return nullptr;
      },
      ".tesk", "", true);
  // The files just made lie further back than the file system's time step.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!files.FileExists("DATA/PICTURE/TITLE.PNG")) throw std::runtime_error("the picture is not found");
  std::vector<double> lookups, listings;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < kLookups; ++i) benchmark::DoNotOptimize(files.FileExists("DATA/PICTURE/TITLE.PNG"));
    const double seconds = SecondsSince(start) / kLookups;
    state.SetIterationTime(seconds);
    lookups.push_back(seconds);
    state.PauseTiming();
    const auto listing = Clock::now();
    benchmark::DoNotOptimize(ListPlainly(game.crowded()));
    listings.push_back(SecondsSince(listing));
    state.ResumeTiming();
  }
  state.counters["lookup_ms"] = Median(lookups) * 1000;
  state.counters["listing_ms"] = Median(listings) * 1000;
  state.counters["x_listing"] = Median(lookups) / Median(listings);
}

// Start-up's listing of the crowded folder for the few endings it wants
// (fonts, archives), none of which the crowd has, beside the listing of
// every entry, which looks at each for its kind and size: "x_full" is the
// kept listing's time over the full one's.
void BM_ListingKeptToEndings(benchmark::State& state) {
  const CrowdedGame game(static_cast<Crowded>(state.range(0)));
  platform::HandleRegistry handles;
  platform::GameFiles files(game.root(), handles);
  const std::string folder = state.range(0) == 0 ? "Data/" : "";
  const platform::NameEndings fonts{".ttf", ".ttc"};
  std::vector<double> kept, full;
  for (auto _ : state) {
    auto start = Clock::now();
    const auto entries = files.ListOnDisk(folder, &fonts);
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    kept.push_back(seconds);
    if (!entries || !entries->empty()) state.SkipWithError("the kept listing is wrong");
    state.PauseTiming();
    start = Clock::now();
    benchmark::DoNotOptimize(files.ListOnDisk(folder));
    full.push_back(SecondsSince(start));
    state.ResumeTiming();
  }
  state.counters["kept_ms"] = Median(kept) * 1000;
  state.counters["full_ms"] = Median(full) * 1000;
  state.counters["x_full"] = Median(kept) / Median(full);
}

// Each figure with the crowd in the data folder (0) and in the game folder (1).
void InBothFolders(benchmark::internal::Benchmark* bench) {
  bench->ArgName("game_folder")->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
}

// The same with the number of entries, and 500,000 in the data folder.
void InBothFoldersAndPastTheIndexBound(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"game_folder", "entries"})
      ->Args({0, kEntries})
      ->Args({1, kEntries})
      ->Args({0, kManyEntries})
      ->UseManualTime()
      ->Iterations(10)
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ListingKeptToEndings)->Apply(InBothFolders);
BENCHMARK(BM_LookupInAnotherSpelling)->Apply(InBothFoldersAndPastTheIndexBound);

}  // namespace
