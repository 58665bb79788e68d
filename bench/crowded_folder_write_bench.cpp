// A small file written whole, again and again (as a game writes a text file
// every frame), into a folder that holds 100,000 other names, beside the
// same writes into a folder that holds none, in the same run. The folder is
// listed for stale temporaries once a run, so a write costs its own file
// whatever else its folder holds: "x_empty_folder" is the crowded folder's
// time per write over the empty one's (goal: near 1). The disk flushes are
// left out of both, so that the folder's listing is what could differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/whole_file_writer.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOtherNames = 100'000;
constexpr int kWrites = 200;

int NoFlush(int) { return 0; }

// The seconds `kWrites` writes of a short text into `folder` take, after
// one write that is not timed.
double SecondsOfWrites(const fs::path& folder, benchmark::State& state) {
  const fs::path target = folder / "frame.txt";
  std::string reason;
  if (!platform::WriteWholeFileBytes(target, "warm", reason, NoFlush)) state.SkipWithError(reason.c_str());
  const auto start = Clock::now();
  for (int i = 0; i < kWrites; ++i) {
    if (!platform::WriteWholeFileBytes(target, "frame " + std::to_string(i), reason, NoFlush)) {
      state.SkipWithError(reason.c_str());
      break;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_CrowdedFolderWrites(benchmark::State& state) {
  const testing_support::TempFolder empty;
  const testing_support::TempFolder crowded;
  for (int i = 0; i < kOtherNames; ++i) std::ofstream(crowded.path() / ("other" + std::to_string(i) + ".png"));
  double crowdedSeconds = 0;
  double emptySeconds = 0;
  for (auto _ : state) {
    emptySeconds = SecondsOfWrites(empty.path(), state);
    crowdedSeconds = SecondsOfWrites(crowded.path(), state);
  }
  state.counters["us_per_write"] = crowdedSeconds * 1e6 / kWrites;
  state.counters["empty_us_per_write"] = emptySeconds * 1e6 / kWrites;
  state.counters["x_empty_folder"] = crowdedSeconds / std::max(emptySeconds, 1e-9);
}

BENCHMARK(BM_CrowdedFolderWrites)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
