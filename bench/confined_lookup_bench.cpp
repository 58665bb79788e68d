// Finding the game's names with every step kept inside the game folder,
// against the same lookup with no check, in the same run: 2,000 names looked
// up in a folder of 10,000 files (and a few links), by their exact spelling
// and by another spelling that makes both lookups search the folder; and the
// check of the file commands and save files (ResolveInsideFolder) by exact
// spelling. Each benchmark reports "x_unchecked", its time per pass over the
// time of an unchecked pass of the same names (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/folder_confinement.h"
#include "platform/files/game_path.h"
#include "platform/files/path_lookup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 10'000;
constexpr int kNames = 2'000;

std::string FileName(int index) { return "pic" + std::to_string(index) + ".png"; }

std::string Upper(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// A game folder with Data/Picture holding kFiles small files and a few links
// that stay inside; removed at exit.
class LookupGame {
 public:
  LookupGame() {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("vizu-lookup-bench-" + std::to_string(seed()));
    const fs::path pictures = root_ / "Data/Picture";
    fs::create_directories(pictures);
    for (int i = 0; i < kFiles; ++i) std::ofstream(pictures / FileName(i)) << "x";
    for (int i = 0; i < 10; ++i) fs::create_symlink(FileName(i), pictures / ("link" + std::to_string(i) + ".png"));
    std::mt19937 random(1234);
    for (int i = 0; i < kNames; ++i) {
      const std::string name = FileName(static_cast<int>(random() % kFiles));
      exact_.push_back({"Data", "Picture", name});
      otherCase_.push_back({"Data", "Picture", Upper(name)});
    }
  }
  ~LookupGame() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path& Folder() const { return root_; }
  const std::vector<platform::PathParts>& Names(bool exact) const { return exact ? exact_ : otherCase_; }

 private:
  fs::path root_;
  std::vector<platform::PathParts> exact_;
  std::vector<platform::PathParts> otherCase_;
};

const LookupGame& Game() {
  static const LookupGame game;
  return game;
}

using Lookup = std::function<bool(const platform::PathParts& parts)>;

// One pass over the names; seconds taken. Every name must be found.
double Pass(const std::vector<platform::PathParts>& names, const Lookup& lookup) {
  const auto start = Clock::now();
  for (const platform::PathParts& parts : names) {
    if (!lookup(parts)) throw std::runtime_error("not found: " + platform::JoinParts(parts));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Lookup Unchecked() {
  return [](const platform::PathParts& parts) {
    return platform::ResolveIgnoringCase(Game().Folder(), parts, platform::EntryKind::File).has_value();
  };
}

Lookup Checked(const platform::FolderConfinement& confinement) {
  return [&confinement](const platform::PathParts& parts) {
    return confinement.Find(Game().Folder(), parts, platform::EntryKind::File).has_value();
  };
}

// Times passes of `lookup`, each beside an unchecked pass of the same names,
// and reports the ratio of their medians.
void RunPasses(benchmark::State& state, bool exact, const Lookup& lookup) {
  const auto& names = Game().Names(exact);
  Pass(names, Unchecked());  // the folder's names into the system's caches
  std::vector<double> checked, unchecked;
  for (auto _ : state) {
    const double seconds = Pass(names, lookup);
    state.SetIterationTime(seconds);
    checked.push_back(seconds);
    state.PauseTiming();
    unchecked.push_back(Pass(names, Unchecked()));
    state.ResumeTiming();
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["x_unchecked"] = median(checked) / median(unchecked);
  state.counters["names"] = static_cast<double>(names.size());
}

void BM_UncheckedLookup(benchmark::State& state) { RunPasses(state, state.range(0) != 0, Unchecked()); }

void BM_CheckedLookup(benchmark::State& state) {
  const platform::FolderConfinement confinement(Game().Folder());
  RunPasses(state, state.range(0) != 0, Checked(confinement));
}

// The check of the file commands and the save files: a confinement made
// for each name, as they make it.
void BM_FolderCheck(benchmark::State& state) {
  RunPasses(state, state.range(0) != 0, [](const platform::PathParts& parts) {
    return platform::ResolveInsideFolder(Game().Folder(), parts).has_value();
  });
}

BENCHMARK(BM_UncheckedLookup)->ArgName("exact")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedLookup)->ArgName("exact")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UncheckedLookup)->ArgName("exact")->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedLookup)->ArgName("exact")->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCheck)->ArgName("exact")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
