/*
 * Turns the basic settings into the tile size, the scaled screen size and the frame multiplier.
 * The configured size is computed first, and the optional snap to a standard size then overwrites
 * it, scale included.
 */
#include "data/screen_geometry.h"

#include <cstdlib>

#include "data/basic_settings.h"

ScreenGeometry DeriveScreenGeometry(const VizuBasicSettings& settings) {
  ScreenGeometry geometry;
  const int32_t tile = settings.Byte(BYTE_TILE_SIZE);
  // An unsupported tile size leaves the struct's default of 32.
  if (tile == 48 || tile == 40 || tile == 32 || tile == 16) geometry.tileSize = tile;

  const int32_t width = settings.Short(SHORT_SCREEN_WIDTH);
  const int32_t height = settings.Short(SHORT_SCREEN_HEIGHT);
  geometry.scale = (width == 320 && height == 240) ? 2 : 1;
  geometry.width = width * geometry.scale;
  geometry.height = height * geometry.scale;

  if (settings.SignedByte(BYTE_SCREEN_SIZE_MODE) >= 1) {
    // The nearest standard size by the sum of the differences; the sizes
    // compared are the unscaled settings.
    int32_t best = 99'999;
    // Stays null when no distance is below 99,999, which keeps the configured size.
    const std::pair<int32_t, int32_t>* chosen = nullptr;
    for (const auto& size : STANDARD_SCREEN_SIZES) {
      // For 1366 x 768, 1280 x 720 wins with 86 + 48 = 134.
      const int32_t distance = std::abs(size.first - width) + std::abs(size.second - height);
      if (distance < best) {
        best = distance;
        chosen = &size;
      }
    }
    if (chosen) {
      // The scale follows the chosen size: 330 x 250 snaps to 320 x 240 and so becomes 640 x 480.
      geometry.scale = (chosen->first == 320 && chosen->second == 240) ? 2 : 1;
      geometry.width = chosen->first * geometry.scale;
      geometry.height = chosen->second * geometry.scale;
    }
  }
  return geometry;
}

int32_t DeriveFrameMultiplier(const VizuBasicSettings& settings) {
  const int32_t rate = settings.SignedByte(BYTE_FRAME_RATE);
  return 60 / (rate < 1 ? 1 : rate);
}
