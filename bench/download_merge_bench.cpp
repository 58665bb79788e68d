// The merge of downloaded data at start-up, on trees of every shape a game
// may ship in "Data/_NetDownloadData": chains of nested folders of several
// depths, each level holding a few files or many, and one wide flat folder.
// A benchmark's time is one merge; beside it, in the same run, the same tree
// is listed in its new place, folder by folder with plain readdir calls
// ("walk_ms"), and "x_walk" is the merge over that listing: it stays about
// the same across depths when the merge's cost grows with the number of
// entries only, as it must (a deep chain once cost the cube of its depth).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "download_tree.h"
#include "net/download_merge.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_MergeDownloadTree(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  std::random_device seed;
  const fs::path data = fs::temp_directory_path() / ("vizu-merge-bench-" + std::to_string(seed())) / "Data";
  double mergeSeconds = 0, walkSeconds = 0;
  int64_t merges = 0, entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench_trees::RemoveTree(data);
    bench_trees::WriteChain(data / "_NetDownloadData", depth, width, "d");
    state.ResumeTiming();
    const auto merge = Clock::now();
    const bool whole = MergeDownloadFolderInto(data);
    mergeSeconds += SecondsSince(merge);
    state.PauseTiming();
    if (!whole || fs::exists(data / "_NetDownloadData")) state.SkipWithError("the merge left something behind");
    const auto walk = Clock::now();
    entries = bench_trees::ListTree(data);
    walkSeconds += SecondsSince(walk);
    ++merges;
    state.ResumeTiming();
  }
  bench_trees::RemoveTree(data.parent_path());
  if (merges == 0) return;
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["walk_ms"] = walkSeconds / static_cast<double>(merges) * 1000;
  state.counters["x_walk"] = mergeSeconds / walkSeconds;
}

BENCHMARK(BM_MergeDownloadTree)
    ->ArgNames({"depth", "width"})
    ->Args({200, 1})
    ->Args({400, 1})
    ->Args({800, 1})
    ->Args({1500, 1})
    ->Args({1500, 16})
    ->Args({1, 20000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
