// Text drawing: a 40-character Japanese line, plain and outlined, with the
// glyph cache warm and cold, beside a baseline measured in the same run:
// blitting the same glyphs as ready images from memory, one draw each. The
// figure "x_blit" is the time as a multiple of that baseline. Goals: a warm
// outlined line under 2x the baseline; a message window of 4 lines at
// 640x480 under 0.3 ms warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/encoding/unicode.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace {

using platform::FontSpec;
using platform::FontSystem;
using platform::FontType;
using platform::HandleRegistry;
using platform::Renderer;
using Clock = std::chrono::steady_clock;

constexpr const char* kLine40 =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ";
constexpr const char* kWindowLines[] = {
    "「ようこそ、旅の人。この村には宿屋がひとつだけあります。」",
    "北の洞窟には近づかないほうがいい。魔物が出るという噂だ。",
    "Press the action key to continue. 決定キーで次へ進みます。",
    "所持金：１２３４５Ｇ　薬草×３　聖水×１　鍵×２",
};

constexpr int kSize = 22;

struct TextScene {
  HandleRegistry handles;
  Renderer renderer{handles, 640, 480};
  FontSystem fonts;
  int font = -1;

  TextScene(FontType type, size_t glyphCacheBytes = platform::GlyphCache::kDefaultBudgetBytes)
      : fonts(handles, glyphCacheBytes) {
    FontSpec spec;
    spec.face = "MS Gothic";
    spec.size = kSize;
    spec.type = type;
    spec.outlineWidth = 2;
    font = fonts.CreateFont(spec);
    renderer.SetBlendMode(1, 255);
  }
};

// One image per character of the line, made by drawing it once: what a
// renderer that keeps ready glyph images would blit.
struct GlyphImages {
  std::vector<int> images;
  std::vector<int> advances;
};

GlyphImages MakeGlyphImages(TextScene& scene, const std::string& line) {
  GlyphImages out;
  for (size_t at = 0; at < line.size();) {
    const size_t length = FontSystem::CharacterByteLength(line, at);
    const std::string character = line.substr(at, length);
    at += length;
    const int width = std::max(1, scene.fonts.StringWidth(scene.font, character));
    const int image = scene.renderer.MakeImage(width, kSize, true);
    scene.renderer.SetDrawTarget(image);
    scene.fonts.DrawString(scene.renderer, 0, 0, character, 0xFFFFFFu, scene.font);
    scene.renderer.SetDrawTarget(Renderer::kScreen);
    out.images.push_back(image);
    out.advances.push_back(width);
  }
  return out;
}

// Seconds for one line of ready glyph images blitted one by one, the best of
// several rounds.
double BlitBaselineSeconds(const std::string& line) {
  TextScene scene(FontType::Antialiased);
  const GlyphImages glyphs = MakeGlyphImages(scene, line);
  double best = 1e9;
  for (int round = 0; round < 7; ++round) {
    const int repeats = 200;
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
      int x = 10;
      for (size_t g = 0; g < glyphs.images.size(); ++g) {
        scene.renderer.DrawImage(x, 100, glyphs.images[g], true);
        x += glyphs.advances[g];
      }
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / repeats);
  }
  return best;
}

template <typename Draw>
void RunAgainstBlit(benchmark::State& state, Draw draw) {
  const double baseline = BlitBaselineSeconds(kLine40);
  double total = 0;
  int64_t iterations = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    draw();
    benchmark::ClobberMemory();
    total += std::chrono::duration<double>(Clock::now() - start).count();
    ++iterations;
  }
  const double perIteration = total / std::max<int64_t>(1, iterations);
  state.counters["blit_us"] = baseline * 1e6;
  state.counters["x_blit"] = perIteration / baseline;
  state.counters["line_us"] = perIteration * 1e6;
}

void BM_JapaneseLineWarm(benchmark::State& state) {
  TextScene scene(static_cast<FontType>(state.range(0)));
  scene.fonts.DrawString(scene.renderer, 10, 100, kLine40, 0xFFFFFFu, scene.font, 0);
  RunAgainstBlit(state, [&] { scene.fonts.DrawString(scene.renderer, 10, 100, kLine40, 0xFFFFFFu, scene.font, 0); });
}

// No glyph budget: every string starts with an empty cache.
void BM_JapaneseLineCold(benchmark::State& state) {
  TextScene scene(static_cast<FontType>(state.range(0)), 0);
  RunAgainstBlit(state, [&] { scene.fonts.DrawString(scene.renderer, 10, 100, kLine40, 0xFFFFFFu, scene.font, 0); });
}

// The draw state makes the text go through an image of its own.
void BM_JapaneseLineWarmTranslucent(benchmark::State& state) {
  TextScene scene(static_cast<FontType>(state.range(0)));
  scene.renderer.SetBlendMode(1, 160);
  scene.fonts.DrawString(scene.renderer, 10, 100, kLine40, 0xFFFFFFu, scene.font, 0);
  RunAgainstBlit(state, [&] { scene.fonts.DrawString(scene.renderer, 10, 100, kLine40, 0xFFFFFFu, scene.font, 0); });
}

void BM_MessageWindowWarm(benchmark::State& state) {
  TextScene scene(static_cast<FontType>(state.range(0)));
  auto drawWindow = [&] {
    int y = 340;
    for (const char* line : kWindowLines) {
      scene.fonts.DrawString(scene.renderer, 24, y, line, 0xFFFFFFu, scene.font, 0);
      y += kSize + 8;
    }
  };
  drawWindow();
  RunAgainstBlit(state, drawWindow);
}

void Types(benchmark::internal::Benchmark* b) {
  b->ArgName("type");
  for (const FontType type : {FontType::Antialiased, FontType::AntialiasedOutlined, FontType::Plain,
                              FontType::PlainOutlined}) {
    b->Arg(static_cast<int>(type));
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_JapaneseLineWarm)->Apply(Types);
BENCHMARK(BM_JapaneseLineCold)->Apply(Types);
BENCHMARK(BM_JapaneseLineWarmTranslucent)->Apply(Types);
BENCHMARK(BM_MessageWindowWarm)->Apply(Types);

}  // namespace
