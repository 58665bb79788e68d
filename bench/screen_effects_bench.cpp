// The screen part of one drawn frame at 1280 x 720 with every effect on:
// stage 0 into the filter buffer and its clear, the additive tone box, the
// map-layer hue filter, a running fade, a whole-screen blur in mid-change
// and the copy back to the screen, through the system and run state's
// operations; beside the same kit calls made directly; and a memcpy of one
// screen for scale. Goal: within 1.2x of the direct calls.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The kit and the game state with every effect on.
struct EffectsScene {
  EffectsScene() {
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    Kit().SetScreenSize(kWidth, kHeight);
    g_system = Vizu_System();
    g_system.filterEnabled = 1;
    g_system.MakeFilterScreen();
    g_system.tone = {20, 10, 0};
    g_system.mapFilter.hsb = {30, 0, 0};
    g_system.screenFilter.blur = 4;
    g_system.screenFilter.blurFramesLeft = 5;
    g_system.screenFilter.blurFrames = 10;
    g_runState.MakeWorkGraphs();
    g_runState.transferBusy = 1;
    g_runState.transitionMode = 1;
    g_runState.transitionFrames = 60;
    g_runState.transitionFramesDrawn = 30;
  }
  ~EffectsScene() {
    g_system = Vizu_System();
    ResetRunState();
    platform::RemoveKit();
  }
  static platform::Renderer& Kit() { return platform::TheKit().renderer(); }
};

void BM_ScreenEffectsThroughTheState(benchmark::State& state) {
  EffectsScene scene;
  platform::Renderer& kit = EffectsScene::Kit();
  for (auto _ : state) {
    g_system.ApplyScreenFilter(FILTER_STAGE_BEGIN);
    kit.Clear();
    g_system.ApplyColorTone(true, false, nullptr);
    kit.SetDrawBrightness(255, 255, 255);
    kit.SetBlendMode(0, 255);
    g_system.ApplyScreenFilter(FILTER_STAGE_MAP);
    g_runState.DrawTransition();
    g_system.ApplyScreenFilter(FILTER_STAGE_SCREEN);
    benchmark::DoNotOptimize(kit.Screen().pixels);
  }
}
BENCHMARK(BM_ScreenEffectsThroughTheState)->Unit(benchmark::kMicrosecond);

void BM_ScreenEffectsDirectKitCalls(benchmark::State& state) {
  EffectsScene scene;
  platform::Renderer& kit = EffectsScene::Kit();
  const int buffer = g_system.filterScreen, captured = g_runState.workGraphs[0];
  for (auto _ : state) {
    kit.SetDrawTarget(buffer);
    kit.Clear();
    kit.SetBlendMode(2, 255);
    kit.SetDrawBrightness(255, 255, 255);
    kit.DrawBox(0, 0, kWidth, kHeight, platform::Renderer::Colour(20, 10, 0), true);
    kit.SetBlendMode(0, 255);
    kit.FilterHsb(buffer, 0, 30, 0, 0);
    kit.SetBlendMode(1, 127);
    kit.DrawImage(0, 0, captured, false);
    kit.SetBlendMode(0, 255);
    kit.FilterBlur(buffer, 8, 200);
    kit.SetDrawTarget(platform::Renderer::kScreen);
    kit.DrawImage(0, 0, buffer, false);
    benchmark::DoNotOptimize(kit.Screen().pixels);
  }
}
BENCHMARK(BM_ScreenEffectsDirectKitCalls)->Unit(benchmark::kMicrosecond);

void BM_ScreenMemcpy(benchmark::State& state) {
  std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0xFF336699u), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScreenMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
