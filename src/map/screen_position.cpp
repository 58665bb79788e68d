// Where a character appears on the screen: its drawing anchor (with the jump
// lift, height and oscillation) and the row that orders the characters for
// drawing, both wrapped around looping maps.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "map/characters.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"

using movement_math::Ceil4;

namespace {

int32_t ScreenScale() { return std::max(g_screenScale, 1); }
int32_t ScreenPixelsWide() { return g_screenWidth / ScreenScale(); }

}  // namespace

// World positions count quarter pixels, so Ceil4 yields pixels; the half tile moves the anchor to
// the tile's middle.
int32_t Vizu_Character::ScreenX(bool wrap) const {
  const int32_t ts = g_tileSize;
  int32_t sx = Ceil4(realX - g_map.displayX) + ts / 2;
  const int32_t mapPixels = g_map.Width() * ts;
  if (g_map.loopX && mapPixels > 0) {
    if (wrap)
      while (sx < 0) sx += mapPixels;
    const int32_t sw = ScreenPixelsWide();
    // Past this limit the character counts as left of the view: with an 800-pixel map and a
    // 640-pixel screen the limit is 80 + 640 = 720, so 730 becomes -70.
    if (sx > std::max(0, (mapPixels - sw) / 2) + sw) sx -= mapPixels;
  }
  return sx + offsetX;
}

int32_t Vizu_Character::ScreenY(bool wrap) const {
  const int32_t ts = g_tileSize;
  // The lift is a parabola, zero at both ends of the jump and highest halfway: with jumpPeak 10
  // and 32-pixel tiles, jumpCount 20 gives 0 and jumpCount 10 gives -300 / 5 = -60.
  const int64_t above = std::abs(static_cast<int64_t>(jumpCount) - jumpPeak);
  const int64_t liftDivisor = ts > 0 ? 160 / ts : 0;
  const int32_t lift = static_cast<int32_t>(
      movement_math::TruncDiv((above * above - static_cast<int64_t>(jumpPeak) * jumpPeak) * 3, liftDivisor));
  int32_t sy = lift + Ceil4(realY - g_map.displayY) - height + ts;
  const int32_t mapPixels = g_map.Height() * ts;
  if (g_map.loopY && mapPixels > 0) {
    if (wrap)
      while (sy < 0) sy += mapPixels;
    if (sy > mapPixels) {
      sy -= mapPixels;
      if (sy <= 0) sy += mapPixels;
    }
  }
  return sy + offsetY;
}

// Leaves out jump lift and height, so a character in the air is still ordered by its ground row.
int32_t Vizu_Character::ScreenBaseY() const {
  const int32_t ts = g_tileSize;
  int32_t sy = Ceil4(realY - g_map.displayY) + ts;
  const int32_t mapPixels = g_map.Height() * ts;
  if (g_map.loopY && mapPixels > 0) {
    while (sy < 0) sy += mapPixels;
    int32_t t = sy > mapPixels - g_map.displayY / 4 ? sy - mapPixels : sy;
    if (t <= 0) t += mapPixels;
    if (t > mapPixels) t -= mapPixels;
    sy = t;
  }
  return sy + offsetY;
}
