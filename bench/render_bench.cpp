// The renderer's drawing primitives at the standard screen sizes. Each
// benchmark also times a plain memcpy of the bytes its draws write, in the
// same run, and reports its own time as a multiple of that ("x_memcpy"), so
// the figure holds steady on a noisy machine. Goal: no operation above 4x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/render/renderer.h"

namespace {

using platform::FrameBuffer;
using platform::HandleRegistry;
using platform::Renderer;
using Clock = std::chrono::steady_clock;

// The benchmarks pick a row by state.range(0), an index from 0 to 2 that Sizes registers. A row
// added here runs only once the loop bound in Sizes is raised to match.
const int kSizes[][2] = {{640, 480}, {800, 600}, {1280, 720}};

// Seconds for one memcpy of `bytes`, the best of several rounds.
double MemcpySeconds(size_t bytes) {
  // Static, so later calls reuse the memory. The assigns below write every byte of both buffers
  // before the clock starts, which keeps first-touch page faults out of the timed copies.
  static std::vector<uint8_t> from, to;
  from.assign(bytes, 1);
  to.assign(bytes, 0);
  // A start above any real round. Taking the smallest of the five rounds drops those slowed by
  // other work on the machine.
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const int repeats = 20;
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
      std::memcpy(to.data(), from.data(), bytes);
      // Makes the compiler treat the copied bytes as read. Without it the repeated identical
      // copies could be removed and the baseline would come out near zero.
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
  }
  return best;
}

// Premultiplied pixels with soft alpha, like a sprite.
FrameBuffer SpritePixels(int w, int h, bool opaque, uint32_t seed) {
  std::mt19937 random(seed);
  FrameBuffer f(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Alpha rises from left to right, shifts by one per row and wraps at 256. With w = 48, x =
      // 24 and y = 10 it is 130 + 10 = 140; x = 47 and y = 1 give 256, which wraps to 0. The max
      // avoids a division by zero for a picture one pixel wide.
      const uint32_t a = opaque ? 255 : (x * 255 / std::max(1, w - 1) + y) & 0xFF;
      // Drawing c from 0 to a keeps the pixel validly premultiplied, as none of the three channels
      // exceeds alpha: a = 140 and c = 100 give 100, 40 and 50.
      const uint32_t c = random() % (a + 1);
      f.pixels[y * w + x] = a << 24 | c << 16 | (a - c) << 8 | (c / 2);
    }
  }
  return f;
}

struct Scene {
  // Must stay declared before renderer: members are built in this order, so the registry exists
  // when the renderer's constructor receives it, and it is destroyed after the renderer.
  HandleRegistry handles;
  Renderer renderer;
  int width, height;
  Scene(int w, int h) : renderer(handles, w, h), width(w), height(h) {}
};

// Runs `draw` once per iteration and reports the time against memcpy of
// `bytesWritten`.
template <typename Draw>
void RunAgainstMemcpy(benchmark::State& state, size_t bytesWritten, Draw draw) {
  // Measured before the state loop, so the copies do not count towards the time the library
  // reports.
  const double baseline = MemcpySeconds(bytesWritten);
  double total = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    draw();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  // The max keeps the division defined if the loop body never ran.
  const double perIteration = total / std::max<int64_t>(1, iterations);
  state.counters["memcpy_us"] = baseline * 1e6;
  state.counters["x_memcpy"] = perIteration / baseline;
}

void BM_OpaqueTiles500(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  const int tile = s.renderer.AddImagePixels(SpritePixels(32, 32, true, 1).View(), false);
  std::mt19937 random(2);
  std::vector<std::pair<int, int>> places(500);
  // The ranges keep each tile wholly on the screen: at width 640, x is at most 607 and the tile
  // ends at column 639. No draw is clipped, so the byte count of 500 full tiles holds. The fixed
  // seed repeats the same places in every run.
  for (auto& p : places) p = {static_cast<int>(random() % (s.width - 32)), static_cast<int>(random() % (s.height - 32))};
  RunAgainstMemcpy(state, 500 * 32 * 32 * 4, [&] {
    for (auto [x, y] : places) s.renderer.DrawImage(x, y, tile, false);
  });
}

void SpriteRun(benchmark::State& state, int modeNumber, bool tinted) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  const int sprite = s.renderer.AddImagePixels(SpritePixels(48, 64, false, 3).View(), true);
  std::mt19937 random(4);
  std::vector<std::pair<int, int>> places(100);
  for (auto& p : places) p = {static_cast<int>(random() % (s.width - 48)), static_cast<int>(random() % (s.height - 64))};
  s.renderer.SetBlendMode(modeNumber, 255);
  if (tinted) s.renderer.SetDrawBrightness(255, 128, 64);
  // Counts whole sprite rectangles, transparent pixels included: 1,228,800 bytes, the same as one
  // 640x480 screen.
  RunAgainstMemcpy(state, 100 * 48 * 64 * 4, [&] {
    for (auto [x, y] : places) s.renderer.DrawImage(x, y, sprite, true);
  });
}

void BM_AlphaSprites100(benchmark::State& state) { SpriteRun(state, 1, false); }
void BM_BrightnessSprites100(benchmark::State& state) { SpriteRun(state, 1, true); }

void LayerRun(benchmark::State& state, int modeNumber) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  std::vector<int> layers;
  for (int i = 0; i < 10; ++i) {
    // The seed changes only the colours; alpha depends on position, so all ten layers share one
    // alpha pattern. Separate pictures make each draw read different memory.
    layers.push_back(s.renderer.AddImagePixels(SpritePixels(s.width, s.height, false, 10 + i).View(), true));
  }
  s.renderer.SetBlendMode(modeNumber, 200);
  // The cast comes first so that the whole product is computed in size_t. At 1280x720 it is
  // 36,864,000 bytes.
  RunAgainstMemcpy(state, static_cast<size_t>(s.width) * s.height * 4 * 10, [&] {
    for (int layer : layers) s.renderer.DrawImage(0, 0, layer, true);
  });
}

void BM_AlphaLayers10(benchmark::State& state) { LayerRun(state, 1); }
void BM_AdditiveLayers10(benchmark::State& state) { LayerRun(state, 2); }
void BM_SubtractiveLayers10(benchmark::State& state) { LayerRun(state, 3); }
void BM_MultiplyAlphaLayers10(benchmark::State& state) { LayerRun(state, 11); }

void BM_RotatedBilinearPictures10(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  const int picture = s.renderer.AddImagePixels(SpritePixels(256, 256, false, 5).View(), true);
  s.renderer.SetBlendMode(1, 255);
  s.renderer.SetSampling(1);
  std::vector<platform::Affine> maps;
  for (int i = 0; i < 10; ++i) {
    const double cx = 200 + 30 * i, cy = 200 + 10 * i;
    // Read from the last map to the first: the picture's centre moves to the origin, the picture
    // grows from 256 to 384 a side, turns about that centre, then moves to (cx, cy).
    maps.push_back(platform::Affine::Translate(cx, cy)
                       .After(platform::Affine::Rotate(0.3 + 0.2 * i))
                       .After(platform::Affine::Scale(1.5, 1.5))
                       .After(platform::Affine::Translate(-128, -128)));
  }
  // 10 boxes of 384 x 384 turned. Each row draws only the part the picture
  // reaches, so about the boxes' own area is written (less where the screen
  // cuts them off).
  RunAgainstMemcpy(state, static_cast<size_t>(384) * 384 * 4 * 10, [&] {
    for (const auto& m : maps) s.renderer.DrawImageMapped(m, picture, true);
  });
}

// A full-screen picture of varied colour, as a finished frame would be.
int FullScreenPicture(Scene& s) {
  return s.renderer.AddImagePixels(SpritePixels(s.width, s.height, true, 21).View(), false);
}

void BM_HsbFilterFullScreen(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  // Drawn once, outside the timing. No iteration redraws it, so from the second one on the filter
  // works on its own earlier output.
  s.renderer.DrawImage(0, 0, FullScreenPicture(s), false);
  RunAgainstMemcpy(state, static_cast<size_t>(s.width) * s.height * 4,
                   [&] { s.renderer.FilterHsb(Renderer::kScreen, 0, 30, 10, -5); });
}

void BM_BlurWidth16FullScreen(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  s.renderer.DrawImage(0, 0, FullScreenPicture(s), false);
  RunAgainstMemcpy(state, static_cast<size_t>(s.width) * s.height * 4,
                   [&] { s.renderer.FilterBlur(Renderer::kScreen, 16, 800); });
}

void BM_RuleTransitionFrame(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  const int captured = FullScreenPicture(s);
  const int rule = s.renderer.AddImagePixels(SpritePixels(s.width, s.height, true, 22).View(), false);
  s.renderer.SetBlendMode(1, 255);
  RunAgainstMemcpy(state, static_cast<size_t>(s.width) * s.height * 4,
                   [&] { s.renderer.DrawWithRule(0, 0, captured, rule, 128, 64, false); });
}

// The goal frame: 10 full-screen alpha layers, then HSB and blur over it.
void BM_FrameLayersHsbBlur(benchmark::State& state) {
  Scene s(kSizes[state.range(0)][0], kSizes[state.range(0)][1]);
  std::vector<int> layers;
  for (int i = 0; i < 10; ++i) {
    layers.push_back(s.renderer.AddImagePixels(SpritePixels(s.width, s.height, false, 30 + i).View(), true));
  }
  s.renderer.SetBlendMode(1, 200);
  // Twelve screens of bytes: ten for the layers and one for each filter. At 640x480 that is
  // 14,745,600 bytes.
  RunAgainstMemcpy(state, static_cast<size_t>(s.width) * s.height * 4 * 12, [&] {
    for (int layer : layers) s.renderer.DrawImage(0, 0, layer, true);
    s.renderer.FilterHsb(Renderer::kScreen, 0, 30, 10, -5);
    s.renderer.FilterBlur(Renderer::kScreen, 16, 800);
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 3; ++i) b->Arg(i);
  // Only a label for the output, listing the sizes in index order: an argument of 0 means 640x480.
  b->ArgName("size640x480_800x600_1280x720");
}

// No unit is set on these registrations, so the library prints its times in nanoseconds, while the
// memcpy_us counter is in microseconds.
BENCHMARK(BM_OpaqueTiles500)->Apply(Sizes);
BENCHMARK(BM_AlphaSprites100)->Apply(Sizes);
BENCHMARK(BM_BrightnessSprites100)->Apply(Sizes);
BENCHMARK(BM_AlphaLayers10)->Apply(Sizes);
BENCHMARK(BM_AdditiveLayers10)->Apply(Sizes);
BENCHMARK(BM_SubtractiveLayers10)->Apply(Sizes);
BENCHMARK(BM_MultiplyAlphaLayers10)->Apply(Sizes);
BENCHMARK(BM_RotatedBilinearPictures10)->Apply(Sizes);
BENCHMARK(BM_HsbFilterFullScreen)->Apply(Sizes);
BENCHMARK(BM_BlurWidth16FullScreen)->Apply(Sizes);
BENCHMARK(BM_RuleTransitionFrame)->Apply(Sizes);
BENCHMARK(BM_FrameLayersHsbBlur)->Apply(Sizes);

}  // namespace
