/*
 * Keeps one frame buffer for the whole program, which clearing fits to the screen size and
 * blending recolours in place.
 */
#include "shell/game/game_screen.h"

#include <algorithm>

#include "shell/startup_globals.h"

platform::FrameBuffer& TheGameScreen() {
  static platform::FrameBuffer screen;
  return screen;
}

void ClearGameScreen() {
  platform::FrameBuffer& screen = TheGameScreen();
  const int width = std::max(1, g_screenWidth), height = std::max(1, g_screenHeight);
  if (screen.width != width || screen.height != height) {
    screen = platform::FrameBuffer(width, height);
  } else {
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0xFF000000u);
  }
}

void BlendGameScreen(uint32_t colour, int alpha) {
  // Keeps 255 - alpha from going negative, which would wrap in the unsigned sum below.
  alpha = std::clamp(alpha, 0, 255);
  const uint32_t channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  for (uint32_t& pixel : TheGameScreen().pixels) {
    uint32_t blended = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int shift = 16 - 8 * c;
      const uint32_t under = (pixel >> shift) & 0xFF;
      // With 200 under, a channel of 100 and alpha 51: (200 * 204 + 100 * 51) / 255 = 180.
      const uint32_t value = (under * (255 - alpha) + channels[c] * alpha) / 255;
      blended |= value << shift;
    }
    pixel = blended;
  }
}
