#pragma once
// Where the game screen lands in a window of any size: scaled as large as it
// fits, aspect kept, centred. One mapping serves presentation and the mouse.
namespace platform {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Viewport {
  Rect target;  // in window client pixels
  int gameWidth = 0, gameHeight = 0;

  static Viewport Fit(int gameWidth, int gameHeight, int clientWidth, int clientHeight);

  // Window client pixel to game-screen pixel; outside the picture the result
  // lies outside 0..game size, as a cursor off the screen should.
  void ClientToGame(int clientX, int clientY, int& gameX, int& gameY) const;
  // A rectangle of game-screen pixels in window client pixels.
  Rect GameToClient(const Rect& game) const;
};

}  // namespace platform
