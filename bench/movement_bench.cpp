// One map update with 1,000 random walkers (movement type 2, speed 6,
// frequency 0, each with a graphic so they block each other) on a 200 x 200
// map of open ground with scattered walls and water, beside a plain loop that
// moves 1,000 fine positions one speed step toward their targets and picks a
// neighbouring target from the same generator with only a bounds test.
// The same update also moves the player and its five followers along a
// scripted loop of steps with a small slide each frame, so the step and slide
// histories are recorded and replayed.
// Goal: the map update within 100x of the plain loop. The benchmark reports
// the ratio and the share of a 16.6 ms frame the 1,000 walkers take.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/random_generator.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kSize = 200;
constexpr int32_t kWalkers = 1000;
constexpr int32_t kFloor = 0, kWall = 1, kWater = 2;
constexpr int32_t kSpeedStep = 64;  // speed 6 of the default table, quarter pixels

void BuildMap() {
  ResetMap();
  ResetPlayer();
  g_tileSize = 32;
  g_frameMultiplier = 1;
  g_map.mapId = 1;
  g_map.mapData.header.width = g_map.mapData.header.height = kSize;
  for (auto& layer : g_map.mapData.layers)
    layer.assign(kSize, std::vector<int32_t>(kSize, EMPTY_MAP_CELL));
  NextRandom(RANDOM_SET, 4242);
  for (int32_t x = 0; x < kSize; ++x)
    for (int32_t y = 0; y < kSize; ++y) {
      const int32_t r = NextRandom(RANDOM_NEXT) % 100;
      g_map.mapData.layers[0][x][y] = r < 6 ? kWall : r < 10 ? kWater : kFloor;
    }
  g_map.tileFlags.assign(FIRST_CHIP_TILE_ID + 3, 0);
  g_map.tileFlags[FIRST_CHIP_TILE_ID + kWall] = TILE_WALL;
  g_map.tileFlags[FIRST_CHIP_TILE_ID + kWater] = TILE_WALL;
  g_map.tileFlagsAtSetup = g_map.tileFlags;
  g_map.events.reserve(kWalkers);
  for (int32_t id = 0; id < kWalkers; ++id) {
    int32_t tx = 0, ty = 0;
    do {
      tx = NextRandom(RANDOM_NEXT) % kSize;
      ty = NextRandom(RANDOM_NEXT) % kSize;
    } while (g_map.mapData.layers[0][tx][ty] != kFloor || !IsCellFreeOfEvents(2 * tx, 2 * ty));
    g_map.events.emplace_back();
    Vizu_Event& e = g_map.events.back();
    e.id = id;
    e.passThrough = 0;
    e.SetGraphicName("walker.png");
    e.moveType = 2;
    e.speed = 6;
    e.frequency = 0;
    e.x = 2 * tx;
    e.y = 2 * ty;
    e.realX = e.x * 64;
    e.realY = e.y * 64;
  }
  // The party starts on the first floor cell from the middle, gathered.
  int32_t px = kSize / 2, py = kSize / 2;
  while (g_map.mapData.layers[0][px][py] != kFloor || !IsCellFreeOfEvents(2 * px, 2 * py)) ++px;
  g_player.x = 2 * px;
  g_player.y = 2 * py;
  g_player.realX = g_player.x * 64;
  g_player.realY = g_player.y * 64;
  g_player.GatherFollowers();
}

// One frame of the party: a new step of the loop whenever the player stands,
// a one-pixel slide back and forth, then the player's motion with its
// followers.
void PartyFrame() {
  static constexpr int32_t kLoop[8] = {6, 6, 2, 2, 4, 4, 8, 8};
  static int32_t next = 0, frame = 0;
  if (!g_player.IsMoving()) g_player.StepInDirection(kLoop[next++ % 8], true);
  g_player.SlideBy((frame++ & 1) ? 1 : -1, 0);
  g_player.Update(0, 1);
}

struct PlainWalker {
  int32_t x, y, realX, realY;
};

std::vector<PlainWalker> PlainWalkers() {
  std::vector<PlainWalker> walkers;
  for (const Vizu_Event& e : g_map.events) walkers.push_back({e.x, e.y, e.realX, e.realY});
  return walkers;
}

void PlainStep(std::vector<PlainWalker>& walkers) {
  for (PlainWalker& w : walkers) {
    const int32_t tx = w.x * 64, ty = w.y * 64;
    if (w.realX != tx || w.realY != ty) {
      w.realX += std::clamp(tx - w.realX, -kSpeedStep, kSpeedStep);
      w.realY += std::clamp(ty - w.realY, -kSpeedStep, kSpeedStep);
      continue;
    }
    const int32_t r = NextRandom(RANDOM_NEXT) & 3;
    const int32_t nx = w.x + (r == 1 ? -2 : r == 2 ? 2 : 0), ny = w.y + (r == 0 ? 2 : r == 3 ? -2 : 0);
    if (nx >= 0 && nx < 2 * kSize - 1 && ny >= 0 && ny < 2 * kSize - 1) w.x = nx, w.y = ny;
  }
}

template <class Step>
double NanosPerRun(Step step, int32_t runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int32_t i = 0; i < runs; ++i) step();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_PlainWalkers(benchmark::State& state) {
  BuildMap();
  std::vector<PlainWalker> walkers = PlainWalkers();
  for (auto _ : state) {
    PlainStep(walkers);
    benchmark::DoNotOptimize(walkers.data());
  }
}
BENCHMARK(BM_PlainWalkers);

void BM_MapUpdateWalkers(benchmark::State& state) {
  BuildMap();
  std::vector<PlainWalker> walkers = PlainWalkers();
  const double plain = NanosPerRun([&] { PlainStep(walkers); }, 2000);
  for (auto _ : state) {
    g_map.Update();
    PartyFrame();
  }
  const double update = NanosPerRun(
      [] {
        g_map.Update();
        PartyFrame();
      },
      200);
  state.counters["ratio_to_plain"] = update / plain;
  state.counters["share_of_frame"] = update / 16.6e6;
}
BENCHMARK(BM_MapUpdateWalkers);

}  // namespace
