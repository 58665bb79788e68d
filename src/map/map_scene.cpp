/*
 * Draws one map frame back to front. Its middle part runs on draw codes: the lists are built once,
 * then NextCode yields codes until the end code, each picking an event, the player, a follower or
 * a tile row. Brightness and sampling are state of the shared draw kit, so they are set again
 * between stages.
 */
#include "map/map_scene.h"

#include <array>
#include <cmath>

#include "map/map_draw_kit.h"
#include "map/vizu_map.h"
#include "picture/mask_screen.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// The display origin's Y in pixels, brought onto the map for the row codes.
int32_t RowOriginY() {
  const int32_t span = g_tileSize * g_map.Height();
  // A map without height would otherwise divide by zero below.
  if (span <= 0) return 0;
  int32_t y = (g_map.displayY / 4) % span;
  // Mode 0 ends within 0 to span - 1, but mode 1 may go negative: with span 640 and screen height
  // 480, 200 exceeds 160 and becomes -440.
  if (g_system.tileImageMode == 0) {
    while (y < 0) y += span;
  } else if (g_system.tileImageMode == 1) {
    while (static_cast<double>(y) > static_cast<double>(span) - static_cast<double>(g_screenHeight)) y -= span;
  }
  return y;
}

// The darkening of the tone as brightness; (255, 255, 255) when no
// component is 0 or below.
std::array<int32_t, 3> ToneBrightness() {
  std::array<int32_t, 3> rgb = {255, 255, 255};
  const auto& tone = g_system.tone;
  if (tone[0] > 0 && tone[1] > 0 && tone[2] > 0) return rgb;
  // Only negative tone darkens: -55 gives 200, while 40 stays at 255.
  for (size_t i = 0; i < 3; ++i) rgb[i] = 255 + std::min<int32_t>(tone[i], 0);
  return rgb;
}

}  // namespace

void DrawMapScene(const MapSceneParts& scene) {
  MapDrawKit& kit = TheMapDrawKit();
  const bool smooth = g_system.smoothMap == 1;
  ApplyToneBrightness();
  scene.panorama.Draw();
  kit.DrawPictureLayer(-2);
  if (g_maskScreen.inUse == 1) kit.SetMaskUse(false);
  ApplyToneBrightness();

  kit.SetSampling(smooth ? 2 : 0);
  g_runState.tileDrawCache.colStart = RANGE_NOT_COMPUTED;
  scene.tilemap.DrawPass(TILE_PASS_LOWER, -1);
  kit.SetSampling(g_drawMode);
  kit.DrawPictureLayer(-1);
  kit.SetSampling(smooth ? 1 : 0);

  ApplyToneBrightness();
  scene.lists.Build();
  const std::array<int32_t, 3> rgb = ToneBrightness();
  ApplyToneBrightness();
  const int32_t y = RowOriginY();
  while (true) {
    // Set anew for every code, so brightness left by the previous draw does not carry over.
    kit.SetDrawBrightness(rgb[0], rgb[1], rgb[2]);
    const int32_t code = scene.lists.NextCode(y);
    if (code == DRAW_CODE_END) break;
    if (code >= 0) {
      if (static_cast<size_t>(code) < scene.events.size()) scene.events[static_cast<size_t>(code)].Draw();
    } else if (code == DRAW_CODE_PLAYER) {
      scene.player.Draw();
    } else if (code <= -20) {
      scene.tilemap.DrawPass(TILE_PASS_ROW, DRAW_CODE_ROW_BASE - code);
    } else if (code <= DRAW_CODE_FIRST_FOLLOWER && code >= -19) {
      // Follower codes count downward: the first gives index 0, the one below it index 1.
      const size_t follower = static_cast<size_t>(DRAW_CODE_FIRST_FOLLOWER - code);
      if (follower < scene.followers.size()) scene.followers[follower].Draw();
    }
  }
  scene.tilemap.DrawPass(TILE_PASS_UPPER, -1);
  scene.fog.Draw();
}
