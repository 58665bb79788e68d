/*
 * Fits the game picture into a client area and converts between the two pixel spaces. Fit works
 * out the target rectangle that both conversions then read, so a mouse position and a drawn
 * rectangle agree.
 */
#include "platform/window/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

Viewport Viewport::Fit(int gameWidth, int gameHeight, int clientWidth, int clientHeight) {
  Viewport v;
  v.gameWidth = std::max(gameWidth, 1);
  v.gameHeight = std::max(gameHeight, 1);
  clientWidth = std::max(clientWidth, 1);
  clientHeight = std::max(clientHeight, 1);
  // Compare w/W with h/H without rounding: the narrower side decides.
  if (static_cast<long long>(clientWidth) * v.gameHeight <= static_cast<long long>(clientHeight) * v.gameWidth) {
    v.target.w = clientWidth;
    v.target.h = static_cast<int>(static_cast<long long>(clientWidth) * v.gameHeight / v.gameWidth);
  } else {
    v.target.h = clientHeight;
    // With a 640x480 game in a 1000x600 client, the height decides: w = 600 * 640 / 480 = 800,
    // leaving x = 100.
    v.target.w = static_cast<int>(static_cast<long long>(clientHeight) * v.gameWidth / v.gameHeight);
  }
  // A very thin client can round a side down to 0, by which ClientToGame would divide.
  v.target.w = std::max(v.target.w, 1);
  v.target.h = std::max(v.target.h, 1);
  v.target.x = (clientWidth - v.target.w) / 2;
  v.target.y = (clientHeight - v.target.h) / 2;
  return v;
}

void Viewport::ClientToGame(int clientX, int clientY, int& gameX, int& gameY) const {
  const double sx = static_cast<double>(gameWidth) / target.w;
  const double sy = static_cast<double>(gameHeight) / target.h;
  // Rounded down, since a cast alone would turn -0.8, just left of the picture, into column 0.
  gameX = static_cast<int>(std::floor((clientX - target.x) * sx));
  gameY = static_cast<int>(std::floor((clientY - target.y) * sy));
}

}  // namespace platform

namespace platform {

Rect Viewport::GameToClient(const Rect& game) const {
  // A viewport not yet fitted has no scale, so the rectangle comes back unchanged.
  if (gameWidth <= 0 || gameHeight <= 0) return game;
  const auto scale = [](int value, int to, int from) {
    return static_cast<int>(static_cast<int64_t>(value) * to / from);
  };
  return Rect{target.x + scale(game.x, target.w, gameWidth), target.y + scale(game.y, target.h, gameHeight),
              scale(game.w, target.w, gameWidth), scale(game.h, target.h, gameHeight)};
}

}  // namespace platform
