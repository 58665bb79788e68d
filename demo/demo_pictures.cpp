// The demo's title-screen images, drawn in code when the game is built: a
// sky background, a logo whose edges fade out, a 3 x 3 window skin, a sheet
// of four sprite cells and a greyscale rule image for transitions.
#include <algorithm>
#include <cmath>
#include <functional>

#include "demo_game.h"
#include "platform/window/frame.h"

namespace {

using Painter = std::function<uint32_t(int x, int y)>;

// Straight ARGB from its parts, premultiplied as the frames hold pixels.
uint32_t Premultiplied(int a, int r, int g, int b) {
  auto scale = [a](int c) { return static_cast<uint32_t>(c * a / 255); };
  return static_cast<uint32_t>(a) << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

platform::FrameBuffer Paint(int width, int height, const Painter& painter) {
  platform::FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) frame.pixels[static_cast<size_t>(y) * width + x] = painter(x, y);
  }
  return frame;
}

uint32_t Sky(int, int y) {
  const int t = y * 255 / 479;
  return Premultiplied(255, 40 + t / 3, 80 + t / 3, 200 - t / 4);
}

// A golden bar whose alpha falls off over its outer 16 pixels.
uint32_t Logo(int x, int y) {
  const int edge = std::min({x, y, 255 - x, 95 - y});
  const int alpha = std::clamp(edge * 16, 0, 255);
  return Premultiplied(alpha, 240, 200, 60);
}

// 48 x 48: a light frame of 4 pixels around a translucent blue centre.
uint32_t WindowSkin(int x, int y) {
  const int edge = std::min({x, y, 47 - x, 47 - y});
  if (edge < 4) return Premultiplied(255, 230, 230, 240);
  return Premultiplied(200, 20, 30, 90);
}

// Four 32 x 32 cells, each a disc of its own colour.
uint32_t Sprites(int x, int y) {
  static const int colours[4][3] = {{220, 60, 60}, {60, 200, 80}, {60, 90, 220}, {230, 210, 60}};
  const int cell = x / 32;
  const int dx = x % 32 - 16, dy = y - 16;
  if (dx * dx + dy * dy > 14 * 14) return 0;
  return Premultiplied(255, colours[cell][0], colours[cell][1], colours[cell][2]);
}

uint32_t Rule(int x, int y) {
  const int grey = (x + y) * 255 / (639 + 479);
  return Premultiplied(255, grey, grey, grey);
}

}  // namespace

void AddDemoPictures(GameDescription& game) {
  AddPngFile(game, DEMO_PICTURE_FILES[0], Paint(640, 480, Sky).View());
  AddPngFile(game, DEMO_PICTURE_FILES[1], Paint(256, 96, Logo).View());
  AddPngFile(game, DEMO_PICTURE_FILES[2], Paint(48, 48, WindowSkin).View());
  AddPngFile(game, DEMO_PICTURE_FILES[3], Paint(128, 32, Sprites).View());
  AddPngFile(game, DEMO_PICTURE_FILES[4], Paint(640, 480, Rule).View());
}
