// The text windows on the kit at 640 x 480 with caches warm, each figure a
// multiple of a baseline measured in the same run: one ready image per
// character of the same text, blitted one by one (as font_bench does).
// - A full 4-line message of mixed Japanese and English with codes (two
//   colours, a size change, outline, shadow, an icon, a ruby group) laid out
//   and drawn by Render. Goal: "x_blit" under 2.
// - The reveal: the message window's Update and Draw per frame while the text
//   appears a letter a frame; the mean and the worst frame against the fully
//   shown window. Goal: "worst_x_full" no more than 1.1. The reveal runs
//   several times and each frame counts with its best time, so that one
//   scheduler hiccup does not pass for a slow frame.
// Every figure is a best of rounds, as the baseline is.
// - The choice window, 4 rows with frame and cursor, Update and Draw: reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "headless_text_world.h"
#include "data/database.h"
#include "platform/font/font_system.h"
#include "platform/kit.h"
#include "platform/render/renderer.h"
#include "platform/window/frame.h"
#include "text/choice_window.h"
#include "text/escape_expansion.h"
#include "text/font_cache.h"
#include "text/message_window.h"
#include "text/text_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t SYSTEM_GRAPHICS_TYPE = 10, TEXT_COLOR_TYPE = 12;
constexpr int32_t FONT_SIZE = 22;

// The message as typed, and the same characters without codes for the baseline.
constexpr const char* kTypedMessage =
    "\\E\\sh+「ようこそ、\\c[2]\\r[旅人,たびびと]\\c[0]さん。この村には宿屋がひとつ。」\n"
    "\\c[3]北の洞窟\\c[0]には近づかないほうがいい。\\i[1]魔物が出る。\n"
    "\\f[28]Press the action key\\f[22] to continue. 決定キーで次へ。\n"
    "所持金：１２３４５Ｇ　薬草×３　聖水×１　鍵×２";
constexpr const char* kPlainLines[] = {
    "「ようこそ、旅人さん。この村には宿屋がひとつ。」",
    "北の洞窟には近づかないほうがいい。魔物が出る。",
    "Press the action key to continue. 決定キーで次へ。",
    "所持金：１２３４５Ｇ　薬草×３　聖水×１　鍵×２",
};

class BenchTextHost final : public TextHost {
 public:
  std::map<int32_t, int32_t> values;
  std::map<std::string, int32_t> images;
  int32_t GetSystemValue(int32_t n) override {
    const auto found = values.find(n);
    return found == values.end() ? 0 : found->second;
  }
  void SetSystemValue(int32_t n, int32_t value) override { values[n] = value; }
  int32_t LoadImageUncached(const std::string& path) override {
    const auto found = images.find(path);
    return found == images.end() ? -1 : found->second;
  }
};

// The game's world for the windows: the kit on the headless backend, the
// kit's fonts behind the font cache, system values, colours and window images.
class TextWorld {
 public:
  TextWorld() : world_(MakeHost(host_), {{0, 32}, {11, 8}, {12, 8}}) {
    host_->values = {{1, 24},  {2, 330},  {3, -1}, {4, -1}, {5, 600}, {6, 124}, {8, FONT_SIZE}, {9, 30},
                     {10, 0},  {11, 1000000}, {14, 1}, {21, 2}, {23, 10}, {26, 8}, {27, 6}, {125, 5}};
    BuildDatabase();
    MakeImages();
  }
  ~TextWorld() { g_systemDb = Vizu_Database(); }

  platform::Renderer& renderer() { return platform::TheKit().renderer(); }
  BenchTextHost& host() { return *host_; }

 private:
  int32_t SolidImage(int width, int height, uint32_t argb) {
    platform::FrameBuffer buffer(width, height, argb);
    return renderer().AddImagePixels(buffer.View(), true);
  }

  void BuildDatabase() {
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    for (int32_t type = 0; type < TEXT_COLOR_TYPE; ++type) {
      if (type == SYSTEM_GRAPHICS_TYPE) {
        AddDatabaseType(g_systemDb, "Windows", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 0}}, 3);
      } else {
        AddDatabaseType(g_systemDb, "Filler", {}, 1);
      }
    }
    AddDatabaseType(g_systemDb, "Colours",
                    {{"R", DB_KIND_NUMBER, 0}, {"G", DB_KIND_NUMBER, 0}, {"B", DB_KIND_NUMBER, 0}}, 16);
    for (int32_t i = 0; i < 16; ++i)
      for (int32_t c = 0; c < 3; ++c) g_systemDb.SetInt(TEXT_COLOR_TYPE, i, c, i == 2 && c > 0 ? 80 : 255 - 10 * i);
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 0, 0, "Pause.png");
    g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 0, 1, 4);
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 1, 0, "Frame.png");
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 2, 0, "Cursor.png");
    g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 2, 1, 2);
  }

  void MakeImages() {
    host_->images["Pause.png"] = SolidImage(16, 32, 0xFFFFE080u);
    host_->images["Frame.png"] = SolidImage(48, 48, 0xC0102040u);
    host_->images["Cursor.png"] = SolidImage(24, 48, 0x80808080u);
    g_fontCache.iconHandles.assign(1001, 0);
    g_fontCache.iconWidths.assign(1001, 0);
    g_fontCache.iconHeights.assign(1001, 0);
    g_fontCache.iconHandles[1] = SolidImage(24, 24, 0xFFE02020u);
    g_fontCache.iconWidths[1] = g_fontCache.iconHeights[1] = 24;
  }

  static std::unique_ptr<TextHost> MakeHost(BenchTextHost*& kept) {
    auto host = std::make_unique<BenchTextHost>();
    kept = host.get();
    return host;
  }

  BenchTextHost* host_ = nullptr;  // before world_, which fills it
  HeadlessTextWorld world_;
};

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Seconds to blit one ready image per character of the plain lines, one by
// one, the best of several rounds.
double BlitBaselineSeconds(TextWorld& world) {
  platform::Renderer& renderer = world.renderer();
  platform::FontSystem& fonts = platform::TheKit().fonts();
  const int32_t font = g_fontCache.GetHandle(0, FONT_SIZE, 5, 0, 1);
  std::vector<int> images, advances;
  for (const char* line : kPlainLines) {
    const std::string text = line;
    for (size_t at = 0; at < text.size();) {
      const size_t length = platform::FontSystem::CharacterByteLength(text, at);
      const std::string character = text.substr(at, length);
      at += length;
      const int width = std::max(1, fonts.StringWidth(font, character));
      const int image = renderer.MakeImage(width, FONT_SIZE, true);
      renderer.SetDrawTarget(image);
      fonts.DrawString(renderer, 0, 0, character, 0xFFFFFFu, font);
      renderer.SetDrawTarget(platform::Renderer::kScreen);
      images.push_back(image);
      advances.push_back(width);
    }
  }
  double best = 1e9;
  for (int round = 0; round < 7; ++round) {
    const int repeats = 100;
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
      int x = 24, y = 330, line = 0;
      for (size_t g = 0; g < images.size(); ++g) {
        renderer.DrawImage(x, y, images[g], true);
        x += advances[g];
        if (x > 600) {
          x = 24;
          y += 30;
          ++line;
        }
      }
      benchmark::ClobberMemory();
    }
    best = std::min(best, Seconds(start) / repeats);
  }
  for (const int image : images) platform::TheKit().ReleaseHandle(image);
  return best;
}

// Seconds for one call of `run`, the best of several rounds of repeats:
// the same rule as the baseline's, so a busy machine slows both alike.
template <typename Run>
double BestSeconds(Run run, int repeats) {
  double best = 1e9;
  for (int round = 0; round < 7; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i) {
      run();
      benchmark::ClobberMemory();
    }
    best = std::min(best, Seconds(start) / repeats);
  }
  return best;
}

void BM_MessageRenderFull(benchmark::State& state) {
  TextWorld world;
  const double baseline = BlitBaselineSeconds(world);
  Vizu_TextBlock block;
  block.sourceText = ExpandEscapeCodes(kTypedMessage, -1, -1, 0);
  block.showAtOnce = 1;
  block.originX = 24;
  block.originY = 330;
  block.Render(1.0, 1.0, true, 0.0);  // warms the fonts and glyphs
  double perPass = 0;
  for (auto _ : state) perPass = BestSeconds([&] { block.Render(1.0, 1.0, true, 0.0); }, 50);
  state.counters["blit_us"] = baseline * 1e6;
  state.counters["render_us"] = perPass * 1e6;
  state.counters["x_blit"] = perPass / baseline;
}

// One frame of the window: its update, then its drawing.
double FrameSeconds(Vizu_MessageWindow& window) {
  const auto start = Clock::now();
  window.Update();
  window.Draw();
  benchmark::ClobberMemory();
  return Seconds(start);
}

// The reveal of the message a letter a frame, several times over; each
// frame's time is its best over the runs. The fully shown window is timed
// for 21 frames after each reveal, each of those frames by its best over the
// runs too, and its median frame is the reference.
void BM_MessageReveal(benchmark::State& state) {
  TextWorld world;
  const double baseline = BlitBaselineSeconds(world);
  const std::string message = ExpandEscapeCodes(kTypedMessage, -1, -1, 0);
  constexpr int kRuns = 7;
  std::vector<double> revealing;
  std::vector<double> fullFrames(21, 1e9);
  for (auto _ : state) {
    Vizu_MessageWindow window;
    window.LoadWindowImage();
    for (int run = 0; run <= kRuns; ++run) {
      g_runState.messageText = message;
      for (size_t frame = 0; frame < 2000; ++frame) {
        const double seconds = FrameSeconds(window);
        if (run > 0) {  // the first run warms the glyphs
          if (revealing.size() <= frame) revealing.resize(frame + 1, 1e9);
          revealing[frame] = std::min(revealing[frame], seconds);
        }
        if (g_runState.messageByte != 0) break;
      }
      for (double& best : fullFrames) best = std::min(best, FrameSeconds(window));
      window.Close();
    }
  }
  std::nth_element(fullFrames.begin(), fullFrames.begin() + 10, fullFrames.end());
  const double full = fullFrames[10];
  double sum = 0, worst = 0;
  size_t worstFrame = 0;
  for (size_t frame = 0; frame < revealing.size(); ++frame) {
    sum += revealing[frame];
    if (revealing[frame] > worst) worst = revealing[frame], worstFrame = frame;
  }
  state.counters["frames"] = static_cast<double>(revealing.size());
  state.counters["full_us"] = full * 1e6;
  state.counters["full_x_blit"] = full / baseline;
  state.counters["mean_x_full"] = sum / static_cast<double>(std::max<size_t>(1, revealing.size())) / full;
  state.counters["worst_x_full"] = worst / full;
  state.counters["worst_frame"] = static_cast<double>(worstFrame);
}

void BM_ChoiceWindowFourRows(benchmark::State& state) {
  TextWorld world;
  const double baseline = BlitBaselineSeconds(world);
  Vizu_ChoiceWindow window;
  window.LoadCursorImage();
  g_runState.choiceText = ExpandEscapeCodes("宿屋に泊まる\n\\c[3]Buy an item\\c[0]\n話を聞く\nLeave the village\n", -1, -1, 0);
  g_runState.choiceRowCount = 4;
  for (int i = 0; i < 12; ++i) window.Update(), window.Draw();
  double perFrame = 0;
  for (auto _ : state) perFrame = BestSeconds([&] { window.Update(), window.Draw(); }, 50);
  state.counters["frame_us"] = perFrame * 1e6;
  state.counters["x_blit"] = perFrame / baseline;
}

BENCHMARK(BM_MessageRenderFull)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MessageReveal)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ChoiceWindowFourRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
