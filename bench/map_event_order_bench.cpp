// Loading a map whose events are stored in descending id order, against the
// same map with its events ascending (the baseline, loaded in the same
// iteration): the reader sorts the events by id, and the order they come in
// should cost next to nothing. Reported as x_ascending, the descending
// load's time over the ascending one's; the argument is the event count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "builder/data_file_writer.h"
#include "builder/map_writer.h"
#include "data/data_paths.h"
#include "data/map_data.h"

namespace {

using Clock = std::chrono::steady_clock;

// A small map of `count` one-page events, ids ascending or descending.
void WriteEventMap(const std::filesystem::path& path, int32_t count, bool descending) {
  MapData map;
  map.header.width = 20;
  map.header.height = 15;
  map.ResizeLayers();
  map.events.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    MapEvent event;
    event.id = descending ? count - 1 - i : i;
    event.name = "event" + std::to_string(event.id);
    event.x = event.id % 20;
    event.y = event.id / 20 % 15;
    map.events.push_back(std::move(event));
  }
  WriteBytesToFile(path.string(), WriteMapFile(map, {}));
}

double SecondsToLoad(const std::string& name) {
  MapData map;
  const auto start = Clock::now();
  const bool loaded = map.Load(name);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  benchmark::DoNotOptimize(map.events.data());
  return loaded ? seconds : -1.0;
}

void BM_LoadMapEventsDescending(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vizu_event_order_bench";
  std::filesystem::create_directories(folder);
  WriteEventMap(folder / "Ascending.mps", count, false);
  WriteEventMap(folder / "Descending.mps", count, true);
  g_dataPath = folder.string() + "/";
  double ascending = 0.0, descending = 0.0;
  for (auto _ : state) {
    const double up = SecondsToLoad("Ascending.mps");
    const double down = SecondsToLoad("Descending.mps");
    if (up < 0.0 || down < 0.0) {
      state.SkipWithError("a map did not load");
      break;
    }
    ascending += up;
    descending += down;
    state.SetIterationTime(down);
  }
  state.counters["x_ascending"] = ascending > 0.0 ? descending / ascending : 0.0;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_LoadMapEventsDescending)->Arg(20'000)->Arg(40'000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
