#include "map/camera_follow.h"

#include <algorithm>

#include "map/characters.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

using movement_math::WrapInto;

void FollowPlayerWithCamera(const Vizu_Character& player, int32_t oldRealX, int32_t oldRealY) {
  const int32_t ts = g_tileSize;
  const int32_t mapW = g_map.Width() * ts, mapH = g_map.Height() * ts;
  const int32_t sw = g_screenWidth / std::max(g_screenScale, 1), sh = g_screenHeight / std::max(g_screenScale, 1);
  int32_t& ox = g_map.displayX;
  int32_t& oy = g_map.displayY;
  // The player's distance from the origin in quarter pixels; on a looping
  // axis counted forward from the origin (a whole map's width at a time
  // until it is not behind it in pixels).
  int32_t relX = player.realX - ox, relY = player.realY - oy;
  if (g_map.loopX && mapW > 0)
    for (int32_t px = player.realX / 4 - ox / 4; px < 0; px += mapW) relX += mapW * 4;
  if (g_map.loopY && mapH > 0)
    for (int32_t py = player.realY / 4 - oy / 4; py < 0; py += mapH) relY += mapH * 4;
  // The thresholds in quarter pixels: the screen centre less half a tile,
  // shifted by the camera offsets.
  const int32_t tx = 2 * (sw + 2 * g_system.cameraOffsetX - ts), ty = 2 * (sh + 2 * g_system.cameraOffsetY - ts);
  const int32_t deltaX = player.realX - oldRealX, deltaY = player.realY - oldRealY;
  if (deltaY > 0 && relY > ty) {
    oy += deltaY;
    if (!g_map.loopY) oy = movement_math::ClampLoHi(oy, 0, (mapH - sh) * 4);
  }
  if (deltaX < 0 && relX < tx) {
    ox += deltaX;
    ox = g_map.loopX ? WrapInto(ox, mapW * 4) : std::max(0, ox);
  }
  if (deltaX > 0 && relX > tx) {
    ox += deltaX;
    if (!g_map.loopX) ox = movement_math::ClampLoHi(ox, 0, (mapW - sw) * 4);
  }
  if (deltaY < 0 && relY < ty) {
    oy += deltaY;
    oy = g_map.loopY ? WrapInto(oy, mapH * 4) : std::max(0, oy);
  }
}
