// A frame of text pictures that stand still: 100 pictures of a text at the
// 64 KiB cut (lines of Latin text running far below the screen), drawn as
// the picture drawing draws them, once their first passes are over. Beside
// it, in the same run, one layout of one such text (Render): "x_one_layout"
// is the frame's time over it (goal: at most 1, the frame costing no more
// than one picture's layout); "x_one_layout_laid_out" is the same frame with
// every text laid out again, as every frame was before texts were kept.
//
// The same pictures turned by 10 degrees: their first two frames (the
// passes laid out and kept) and a still frame, beside the upright ones in
// the same run ("x_upright_first", "x_upright_frame", goal near 1: a turned
// text draws what reaches the screen, as an upright one), with the memory
// the first frames take and what the kept passes hold ("kept_MB", within
// the texts' 64 MiB bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "headless_text_world.h"
#include "peak_memory.h"
#include "platform/kit.h"
#include "text/font_cache.h"
#include "text/kept_text_pass.h"
#include "text/text_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictures = 100;
constexpr size_t kTextBytes = 64 * 1024;

class ValuesHost final : public TextHost {
 public:
  int32_t GetSystemValue(int32_t n) override {
    const auto found = values_.find(n);
    return found == values_.end() ? 0 : found->second;
  }
  void SetSystemValue(int32_t n, int32_t value) override { values_[n] = value; }

 private:
  std::map<int32_t, int32_t> values_{{8, 22}, {11, 1000000}, {21, 0}, {23, 10}, {125, 5}};
};


std::string LongText() {
  std::string text;
  while (text.size() < kTextBytes - 64) text += "The quick brown fox jumps over the lazy dog 0123456789.\n";
  return text;
}

// Text blocks shown at once, one below the other from the top.
std::vector<Vizu_TextBlock> Pictures(int count) {
  std::vector<Vizu_TextBlock> blocks(static_cast<size_t>(count));
  const std::string text = LongText();
  for (int i = 0; i < count; ++i) {
    Vizu_TextBlock& block = blocks[static_cast<size_t>(i)];
    block.sourceText = text;
    block.showAtOnce = 1;
    block.originX = static_cast<float>(4 * i);
    block.originY = static_cast<float>(3 * i);
  }
  return blocks;
}

template <class Work>
double BestSeconds(Work work, int rounds) {
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

void BM_UnchangedTextPicturesFrame(benchmark::State& state) {
  HeadlessTextWorld world(std::make_unique<ValuesHost>());
  std::vector<Vizu_TextBlock> pictures = Pictures(kPictures);
  std::vector<Vizu_TextBlock> one = Pictures(1);
  const auto drawFrame = [&pictures] {
    for (Vizu_TextBlock& block : pictures) DrawTextPicture(block, 1.0, 1.0, 0.0);
  };
  drawFrame();  // the first passes lay every text out and keep the second's
  drawFrame();
  double frame = 0;
  for (auto _ : state) frame = BestSeconds(drawFrame, 5);
  const double layout = BestSeconds([&one] { one[0].Render(1.0, 1.0, true, 0.0); }, 5);
  const double laidOut = BestSeconds(
      [&pictures] {
        for (Vizu_TextBlock& block : pictures) block.Render(1.0, 1.0, true, 0.0);
      },
      2);
  state.counters["x_one_layout"] = frame / layout;
  state.counters["x_one_layout_laid_out"] = laidOut / layout;
  state.counters["frame_ms"] = frame * 1000;
  state.counters["layout_ms"] = layout * 1000;
}
BENCHMARK(BM_UnchangedTextPicturesFrame)->Iterations(1)->Unit(benchmark::kMillisecond);


void BM_TurnedTextPicturesFrame(benchmark::State& state) {
  HeadlessTextWorld world(std::make_unique<ValuesHost>());
  const double turned = 10 * 3.14159265358979 / 180;
  double times[2][2] = {};  // [upright, turned][first two frames, a still frame]
  int64_t memory[2] = {};
  size_t keptBytes = 0;
  for (auto _ : state) {
    for (const int form : {0, 1}) {
      const double angle = form == 0 ? 0.0 : turned;
      std::vector<Vizu_TextBlock> pictures = Pictures(kPictures);
      const auto drawFrame = [&pictures, angle] {
        for (Vizu_TextBlock& block : pictures) DrawTextPicture(block, 1.0, 1.0, angle);
      };
      memory[form] = bench_memory::PeakGrowth([&] {
        times[form][0] = BestSeconds([&] {
          drawFrame();
          drawFrame();
        }, 1);
      });
      times[form][1] = BestSeconds(drawFrame, 3);
      if (form == 1) keptBytes = KeptTextPassBytes();
    }
  }
  state.counters["x_upright_first"] = times[1][0] / times[0][0];
  state.counters["x_upright_frame"] = times[1][1] / times[0][1];
  state.counters["turned_first_ms"] = times[1][0] * 1000;
  state.counters["turned_frame_ms"] = times[1][1] * 1000;
  state.counters["turned_MB"] = static_cast<double>(memory[1]) / (1 << 20);
  state.counters["upright_MB"] = static_cast<double>(memory[0]) / (1 << 20);
  state.counters["kept_MB"] = static_cast<double>(keptBytes) / (1 << 20);
}
BENCHMARK(BM_TurnedTextPicturesFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
