// Presenting a 640x480 frame through the SDL backend (dummy video driver,
// software renderer: one texture upload, one scaled copy, one present),
// beside a plain copy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/window/frame.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

platform::FrameBuffer TestFrame() {
  platform::FrameBuffer frame(kWidth, kHeight);
  for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  return frame;
}

void BM_PresentFrameSdl(benchmark::State& state) {
  // Before SDL starts: no display is needed or wanted.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<platform::Backend> backend = platform::MakeSdlBackend(error);
  if (!backend) {
    state.SkipWithError(("SDL does not start: " + error).c_str());
    return;
  }
  platform::WindowConfig config;
  config.gameWidth = kWidth;
  config.gameHeight = kHeight;
  if (!backend->window().Open(config)) {
    state.SkipWithError("no window");
    return;
  }
  const platform::FrameBuffer frame = TestFrame();
  for (auto _ : state) backend->window().Present(frame.View());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.pixels.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentFrameSdl)->Unit(benchmark::kMicrosecond);

void BM_PresentFrameBaselineMemcpy(benchmark::State& state) {
  const platform::FrameBuffer frame = TestFrame();
  platform::FrameBuffer target(kWidth, kHeight);
  const size_t bytes = frame.pixels.size() * sizeof(uint32_t);
  for (auto _ : state) {
    std::memcpy(target.pixels.data(), frame.pixels.data(), bytes);
    benchmark::DoNotOptimize(target.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PresentFrameBaselineMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
