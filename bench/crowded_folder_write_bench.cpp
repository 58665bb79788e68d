// A small file written whole, again and again (as a game writes a text file
// every frame), into a folder that holds 100,000 other names, beside the
// same writes into a folder that holds none, in the same run. The folder is
// listed for stale temporaries once a run, so a write costs its own file
// whatever else its folder holds: "x_empty_folder" is the crowded folder's
// time per write over the empty one's (goal: near 1); "x_empty_folder_
// sweeping_each" is the same with the folders listed at every write, as
// though each were the run's first there. The times are the thread's
// processor time (the system's included, where a listing's cost lies); the
// disk flushes are left out, so that the folder's listing is what could
// differ, not the disk's pace.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/swept_folders.h"
#include "platform/files/whole_file_writer.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOtherNames = 100'000;
constexpr int kWrites = 200;

int NoFlush(int) { return 0; }

double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The processor seconds `kWrites` writes of a short text into `folder`
// take, after one write that is not timed; with `sweepEach`, the folder's
// sweep forgotten before every write.
double SecondsOfWrites(const fs::path& folder, bool sweepEach, benchmark::State& state) {
  const fs::path target = folder / "frame.txt";
  std::string reason;
  if (!platform::WriteWholeFileBytes(target, "warm", reason, NoFlush)) state.SkipWithError(reason.c_str());
  const double start = ThreadSeconds();
  for (int i = 0; i < kWrites; ++i) {
    if (sweepEach) platform::ForgetSweptFolders();
    if (!platform::WriteWholeFileBytes(target, "frame " + std::to_string(i), reason, NoFlush)) {
      state.SkipWithError(reason.c_str());
      break;
    }
  }
  return ThreadSeconds() - start;
}

void BM_CrowdedFolderWrites(benchmark::State& state) {
  const testing_support::TempFolder empty;
  const testing_support::TempFolder crowded;
  for (int i = 0; i < kOtherNames; ++i) std::ofstream(crowded.path() / ("other" + std::to_string(i) + ".png"));
  double emptySeconds = 0;
  double crowdedSeconds = 0;
  double emptySweepingSeconds = 0;
  double crowdedSweepingSeconds = 0;
  for (auto _ : state) {
    emptySeconds += SecondsOfWrites(empty.path(), false, state);
    crowdedSeconds += SecondsOfWrites(crowded.path(), false, state);
    emptySweepingSeconds += SecondsOfWrites(empty.path(), true, state);
    crowdedSweepingSeconds += SecondsOfWrites(crowded.path(), true, state);
  }
  const auto writes = static_cast<double>(kWrites * state.iterations());
  state.counters["us_per_write"] = crowdedSeconds * 1e6 / writes;
  state.counters["empty_us_per_write"] = emptySeconds * 1e6 / writes;
  state.counters["x_empty_folder"] = crowdedSeconds / std::max(emptySeconds, 1e-9);
  state.counters["x_empty_folder_sweeping_each"] = crowdedSweepingSeconds / std::max(emptySweepingSeconds, 1e-9);
}

BENCHMARK(BM_CrowdedFolderWrites)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
