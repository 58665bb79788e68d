// A font whose every glyph claims an outline a thousand ems square (an em of
// 16 units, squares of 16,000), drawn cold, beside the same line drawn cold
// in a real face in the same run. "x_real" is the time as a multiple of the
// real face's; "peak_kib" the memory the first line of the huge font takes.
// Goal: the huge font costs no more than the real one (its glyphs are left
// out before they are rasterised), in time and in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "peak_memory.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"
#include "square_font.h"

namespace {

using platform::FontSpec;
using platform::FontSystem;
using platform::FontType;
using Clock = std::chrono::steady_clock;

constexpr const char* kLine = "The quick brown fox jumps over the lazy dog, 0123456789!";
constexpr int kSize = 22;

struct LineScene {
  platform::HandleRegistry handles;
  platform::Renderer renderer{handles, 640, 480};
  FontSystem fonts{handles, 0};  // no glyph budget: every line starts with an empty cache
  int font = -1;

  LineScene(const char* face, FontType type) {
    testing_support::SquareFont huge;
    huge.family = "Huge Squares";
    huge.unitsPerEm = 16;
    huge.left = huge.bottom = 0;
    huge.right = huge.top = 16000;
    huge.advance = 16000;
    fonts.RegisterPrivateFont("Huge.ttf", testing_support::SquareFontBytes(huge));
    FontSpec spec;
    spec.face = face;
    spec.size = kSize;
    spec.type = type;
    spec.outlineWidth = 2;
    font = fonts.CreateFont(spec);
  }

  void Draw() { fonts.DrawString(renderer, 10, 100, kLine, 0xFFFFFFu, font, 0x000080u); }
};

// Seconds for one cold line, the best of several rounds.
double ColdLineSeconds(LineScene& scene) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const int repeats = 20;
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) scene.Draw();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
  }
  return best;
}

void BM_HugeOutlineLineCold(benchmark::State& state) {
  const auto type = static_cast<FontType>(state.range(0));
  LineScene real("DejaVu Sans", type);
  const double baseline = ColdLineSeconds(real);
  LineScene huge("Huge Squares", type);
  const int64_t peak = bench_memory::PeakGrowth([&] { huge.Draw(); });
  double total = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    huge.Draw();
    benchmark::ClobberMemory();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  const double perLine = total / std::max<int64_t>(1, iterations);
  state.counters["real_us"] = baseline * 1e6;
  state.counters["line_us"] = perLine * 1e6;
  state.counters["x_real"] = perLine / baseline;
  state.counters["peak_kib"] = static_cast<double>(peak) / 1024;
}

BENCHMARK(BM_HugeOutlineLineCold)
    ->ArgName("type")
    ->Arg(static_cast<int>(FontType::Antialiased))
    ->Arg(static_cast<int>(FontType::AntialiasedOutlined))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
