#include "shell/tools/debug_overlay.h"

#include <string>

#include "catalogue/catalog_format.h"
#include "catalogue/system_language.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "shell/tools/debug_page.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int kLine = 12;
constexpr int kItemStep = 60;
constexpr int kChainPerLine = 4;
constexpr int kSoundKinds = 3;

bool HasLoadedSound(int kind, int32_t id) {
  const auto& handles = g_soundManager.handleById[static_cast<size_t>(kind)];
  const auto found = handles.find(id);
  return found != handles.end() && found->second != 0;
}

// Sounds loaded by database number: the numbers below the data count of
// each kind's type that have a loaded sound.
int32_t NumberedSoundCount() {
  int32_t count = 0;
  for (int kind = 0; kind < kSoundKinds; ++kind) {
    const int32_t dataCount = sound_entries::DataCount(kind);
    for (const auto& [id, handle] : g_soundManager.handleById[static_cast<size_t>(kind)])
      if (handle != 0 && id >= 0 && id < dataCount) ++count;
  }
  return count;
}

std::string WithoutDataFolder(const std::string& name) {
  return name.rfind(g_dataFolder, 0) == 0 ? name.substr(g_dataFolder.size()) : name;
}

// "<Ev3 ｺﾓﾝ12 4行>": the event, the common event and the line of one
// interpreter of the chain; the line less one while a child runs (the
// calling line has moved on already).
std::string ChainEntry(const Vizu_Interpreter& run) {
  const bool mapEvent = run.eventId != -1, common = run.commonEventNumber != -1;
  return FormatCatalogText("<%s%s%s%s %d行>",
                           {mapEvent ? "Ev" : "", mapEvent ? std::to_string(run.eventId) : std::string(),
                            common ? GetCatalogText(" ｺﾓﾝ") : std::string(),
                            common ? std::to_string(run.commonEventNumber) : std::string(),
                            run.line - (run.child() ? 1 : 0)});
}

// Draws the overlay's lines in the default font. A line that starts this
// far below the screen's bottom cannot put a pixel on it, so it is neither
// formatted nor laid out: the lists of a big game run far past the bottom.
class OverlayText {
 public:
  OverlayText(platform::Renderer& renderer, platform::FontSystem& fonts)
      : renderer_(renderer), fonts_(fonts), font_(fonts.DefaultFont()) {
    int width = 0;
    if (!renderer.ImageSize(renderer.DrawTarget(), width, bottom_)) bottom_ = g_screenHeight;
    bottom_ += 2 * kLine;
  }
  bool Shows(int y) const { return y < bottom_; }
  void Draw(int x, int y, const std::string& text, uint32_t colour) {
    if (Shows(y)) fonts_.DrawString(renderer_, x, y, text, colour, font_);
  }

 private:
  platform::Renderer& renderer_;
  platform::FontSystem& fonts_;
  int font_;
  int bottom_ = 0;
};

void TranslucentBlack(platform::Renderer& renderer, int top, int alpha) {
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), alpha);
  renderer.DrawBox(0, top, g_screenWidth, g_screenHeight, 0, true);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
}

const uint32_t kWhite = platform::Renderer::Colour(255, 255, 255);
const uint32_t kHeading = platform::Renderer::Colour(255, 120, 120);

// "[実行中並列コモン]" and "number(line)," for every parallel common event
// whose interpreter runs. Returns the y of the last row used.
int DrawParallelCommons(OverlayText& text, int y) {
  text.Draw(0, y, GetCatalogText("[実行中並列コモン]"), kHeading);
  int x = g_systemLanguage != 0 ? 160 : 120;
  for (const ParallelCommonEntry& entry : g_map.parallelCommonEvents) {
    const Vizu_Interpreter* run = AsInterpreter(entry.interpreter);
    if (!run || !run->Running()) continue;
    text.Draw(x, y, FormatText("%d(%d),", {entry.commonEventId, run->line}), kWhite);
    x += kItemStep;
    if (x > g_screenWidth - 50) {
      x = 0;
      y += kLine;
    }
  }
  return y;
}

// "[実行中イベント]" and the main interpreter's chain of calls, four
// entries a line. Returns the y of the last row used.
int DrawRunningChain(OverlayText& text, int y) {
  text.Draw(0, y, GetCatalogText("[実行中イベント]"), kHeading);
  const Vizu_Interpreter* run = AsInterpreter(g_system.interpreter);
  if (!run || !run->commands()) return y;
  int x = 120, inLine = 0;
  std::string line;
  for (; run; run = run->child()) {
    if (inLine > 0) line += " -> ";
    line += ChainEntry(*run);
    if (++inLine == kChainPerLine) {
      text.Draw(x, y, line, kWhite);
      line.clear();
      inLine = 0;
      x = 10;
      y += kLine;
    }
  }
  if (!line.empty()) text.Draw(x, y, line, kWhite);
  return y;
}

// "[読込サウンド]": the sounds loaded by database number (BGM, BGS, SE),
// each as its entry's file name, then the files of the two by-name tables.
void DrawLoadedSounds(OverlayText& text, int y) {
  text.Draw(0, y, GetCatalogText("[読込サウンド]"), kHeading);
  for (int kind = 0; kind < kSoundKinds; ++kind) {
    const int32_t limit = g_runState.soundIdLimits[static_cast<size_t>(kind)];
    for (const auto& [id, handle] : g_soundManager.handleById[static_cast<size_t>(kind)]) {
      if (!text.Shows(y + kLine)) return;
      if (id < 0 || id >= limit || !HasLoadedSound(kind, id)) continue;
      text.Draw(0, y += kLine, DebugPageUtf8(sound_entries::FileName(kind, id)), kWhite);
    }
  }
  for (const auto& cache : g_soundCaches) {
    for (const auto& [name, handle] : cache) {
      if (!text.Shows(y + kLine)) return;
      if (handle != 0) text.Draw(0, y += kLine, WithoutDataFolder(name), kWhite);
    }
  }
}

}  // namespace

void DrawDebugOverlay() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  platform::Renderer& renderer = kit.renderer();
  platform::FontSystem& fonts = kit.fonts();
  renderer.SetDrawBrightness(255, 255, 255);
  TranslucentBlack(renderer, 0, 180);
  UseDebugFont(fonts);
  OverlayText text(renderer, fonts);

  text.Draw(0, 0,
            FormatCatalogText("[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声数 %d]/ 現在マップ %d",
                              {g_pictureList.pictures.size(), g_pictureFiles.size(), renderer.ImageCount(),
                               NumberedSoundCount(), g_map.mapId}),
            kWhite);
  int y = DrawParallelCommons(text, 22);
  y = DrawRunningChain(text, y + 15);
  y += 22;
  text.Draw(0, y, GetCatalogText("[読込ピクチャ]"), kHeading);
  for (const PictureFileRow& row : g_pictureFiles) {
    if (!text.Shows(y + kLine)) break;
    text.Draw(0, y += kLine, row.name, kWhite);
  }
  DrawLoadedSounds(text, y + 2 * kLine);
  text.Draw(320, 62, GetCatalogText("[読込スプライト]"), kHeading);
  int spriteY = 76;
  for (const auto& [name, handle] : g_graphCacheIndex) {
    if (!text.Shows(spriteY)) break;
    text.Draw(320, spriteY, WithoutDataFolder(name), kWhite);
    spriteY += kLine;
  }

  TranslucentBlack(renderer, 300, 120);
  int x = 0;
  y = 322;
  for (size_t i = 0; i < g_pictureList.pictures.size() && text.Shows(y); ++i) {
    text.Draw(x, y, FormatText("%d,", {g_pictureList.pictures[i].number}), kWhite);
    x += kItemStep;
    if (i > 0 && i % 10 == 0) {
      x = 0;
      y += kLine;
    }
  }
}
