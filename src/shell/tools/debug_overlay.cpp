#include "shell/tools/debug_overlay.h"

#include <string>

#include "catalogue/catalog_format.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

constexpr int kLine = 12;

// Sounds loaded by database number: BGM, BGS and SE below their id limits.
int32_t NumberedSoundCount() {
  int32_t count = 0;
  for (size_t kind = 0; kind < g_soundManager.handleById.size(); ++kind) {
    for (const auto& [id, handle] : g_soundManager.handleById[kind]) {
      if (handle != 0 && id >= 0 && id < g_runState.soundIdLimits[kind]) ++count;
    }
  }
  return count;
}

std::string WithoutDataFolder(const std::string& name) {
  return name.rfind(g_dataFolder, 0) == 0 ? name.substr(g_dataFolder.size()) : name;
}

}  // namespace

void DrawDebugOverlay() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  platform::Renderer& renderer = kit.renderer();
  platform::FontSystem& fonts = kit.fonts();
  renderer.SetDrawBrightness(255, 255, 255);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 180);
  renderer.DrawBox(0, 0, g_screenWidth, g_screenHeight, 0, true);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  fonts.SetDefaultFace(GetCatalogText("Meiryo"));
  fonts.SetDefaultFontSize(11);
  fonts.SetDefaultFontThickness(5);
  const int font = fonts.DefaultFont();
  const uint32_t white = platform::Renderer::Colour(255, 255, 255);
  const uint32_t heading = platform::Renderer::Colour(255, 120, 120);
  auto text = [&](int x, int y, const std::string& line, uint32_t colour) {
    fonts.DrawString(renderer, x, y, line, colour, font);
  };

  text(0, 0,
       FormatCatalogText("[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声数 %d]/ 現在マップ %d",
                         {g_pictureList.pictures.size(), g_pictureFiles.size(), renderer.ImageCount(),
                          NumberedSoundCount(), g_map.mapId}),
       white);
  int y = 22;
  text(0, y, GetCatalogText("[実行中並列コモン]"), heading);
  y += 15;
  text(0, y, GetCatalogText("[実行中イベント]"), heading);
  y += 22;
  text(0, y, GetCatalogText("[読込ピクチャ]"), heading);
  for (const PictureFileRow& row : g_pictureFiles) text(0, y += kLine, row.name, white);
  y += 2 * kLine;
  text(0, y, GetCatalogText("[読込サウンド]"), heading);
  for (const auto& cache : g_soundCaches) {
    for (const auto& [name, handle] : cache) {
      if (handle != 0) text(0, y += kLine, WithoutDataFolder(name), white);
    }
  }
  text(320, 62, GetCatalogText("[読込スプライト]"), heading);
  int spriteY = 76;
  for (const auto& [name, handle] : g_graphCacheIndex) {
    text(320, spriteY, WithoutDataFolder(name), white);
    spriteY += kLine;
  }

  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 120);
  renderer.DrawBox(0, 300, g_screenWidth, g_screenHeight, 0, true);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  int x = 0;
  y = 322;
  for (size_t i = 0; i < g_pictureList.pictures.size(); ++i) {
    text(x, y, FormatText("%d,", {g_pictureList.pictures[i].number}), white);
    x += 60;
    if (i > 0 && i % 10 == 0) {
      x = 0;
      y += kLine;
    }
  }
}
