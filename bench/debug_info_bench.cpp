// The information display of a test play, each against a baseline in the
// same run:
//  - the frame-rate caption path of DrawDebugInfo (the drawn-frame count,
//    the ring of five command counts, the load bar and the caption, formatted
//    every fifth drawn frame) against formatting the same caption with the
//    same formatter once a frame ("x_format"; goal: under 1.5);
//  - the F8 overlay with 200 pictures, 300 loaded sounds and 100 cached
//    graphics against drawing the same strings with the kit's string drawing
//    directly ("x_strings"; goal: under 1.2). Most of the lists run past the
//    screen's bottom: the overlay does not lay those lines out, the direct
//    drawing does (and the kit clips them). "x_visible" compares it with
//    drawing only the strings that reach the screen: what the overlay costs
//    beyond them (mostly its two see-through boxes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_overlay.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work, int repeats) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ScopedKit {
  ScopedKit() { platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr))); }
  ~ScopedKit() { platform::RemoveKit(); }
};

void BM_TestPlayCaption(benchmark::State& state) {
  ScopedKit kit;
  g_testPlay = 1;
  ResetDebugInfo();
  g_runState.debugInfoMode = 1;
  g_runState.frameStamps = {31'000, 12'000, 5'000, 60'000, 2'000};
  g_runState.drawTime = 4'321;
  constexpr int kFrames = 1000;
  double ours = 0, baseline = 0;
  for (auto _ : state) {
    ours += SecondsOf([] { DrawDebugInfo(); }, kFrames);
    baseline += SecondsOf(
        [] {
          const std::string caption =
              TestPlayRateCaption(60, g_runState.drawTime, 0, 60, 10, 20, 33, g_runState.commandCounter,
                                  LoadBarText(60'000));
          benchmark::DoNotOptimize(caption.data());
        },
        kFrames);
  }
  state.counters["x_format"] = ours / baseline;
  g_testPlay = 0;
  g_runState = Vizu_RunState();
}
BENCHMARK(BM_TestPlayCaption)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DebugOverlay(benchmark::State& state) {
  ScopedKit kit;
  g_screenWidth = 640;
  g_screenHeight = 480;
  g_pictureList = Vizu_PictureList();
  for (int i = 0; i < 200; ++i) {
    g_pictureList.pictures.emplace_back();
    g_pictureList.pictures.back().number = i + 1;
  }
  g_pictureFiles.clear();
  for (int i = 0; i < 40; ++i) {
    PictureFileRow row;
    row.name = "Picture/picture" + std::to_string(i) + ".png";
    g_pictureFiles.push_back(std::move(row));
  }
  for (int i = 0; i < 300; ++i) g_soundCaches[i % 2]["Data/Sound/sound" + std::to_string(i) + ".ogg"] = i + 1;
  for (int i = 0; i < 100; ++i) g_graphCacheIndex["Data/CharaChip/chip" + std::to_string(i) + ".png"] = i + 1;

  // The strings the overlay draws, drawn directly.
  platform::Kit& k = platform::TheKit();
  struct Line {
    int x, y;
    std::string text;
  };
  std::vector<Line> lines;
  int y = 81;
  for (const PictureFileRow& row : g_pictureFiles) lines.push_back({0, y += 12, row.name});
  y += 24;
  for (const auto& cache : g_soundCaches)
    for (const auto& [name, handle] : cache) lines.push_back({0, y += 12, name.substr(5)});
  int spriteY = 76;
  for (const auto& [name, handle] : g_graphCacheIndex) lines.push_back({320, spriteY += 12, name.substr(5)});
  for (size_t i = 0; i < g_pictureList.pictures.size(); ++i)
    lines.push_back({static_cast<int>(i % 10) * 60, 322 + static_cast<int>(i / 10) * 12,
                     std::to_string(g_pictureList.pictures[i].number) + ","});
  std::vector<Line> visible;
  for (const Line& line : lines)
    if (line.y < 480) visible.push_back(line);
  auto drawLines = [&k](const std::vector<Line>& which) {
    platform::FontSystem& fonts = k.fonts();
    const int font = fonts.DefaultFont();
    for (const Line& line : which) fonts.DrawString(k.renderer(), line.x, line.y, line.text, 0xFFFFFFFF, font);
  };
  auto direct = [&] { drawLines(lines); };
  auto directVisible = [&] { drawLines(visible); };
  DrawDebugOverlay();  // the glyphs cached for both
  direct();
  constexpr int kFrames = 100;
  double ours = 0, baseline = 0, visibleBaseline = 0;
  for (auto _ : state) {
    ours += SecondsOf([] { DrawDebugOverlay(); }, kFrames);
    baseline += SecondsOf(direct, kFrames);
    visibleBaseline += SecondsOf(directVisible, kFrames);
  }
  state.counters["x_strings"] = ours / baseline;
  state.counters["x_visible"] = ours / visibleBaseline;
  // The overlay's two translucent boxes alone, as a share of its time.
  const double boxes = SecondsOf(
      [&k] {
        platform::Renderer& r = k.renderer();
        r.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 180);
        r.DrawBox(0, 0, 640, 480, 0, true);
        r.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 120);
        r.DrawBox(0, 300, 640, 480, 0, true);
        r.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
      },
      kFrames * static_cast<int>(state.iterations()));
  state.counters["boxes_share"] = boxes / ours;
  g_pictureList = Vizu_PictureList();
  g_pictureFiles.clear();
  for (auto& cache : g_soundCaches) cache.clear();
  g_graphCacheIndex.clear();
}
BENCHMARK(BM_DebugOverlay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
