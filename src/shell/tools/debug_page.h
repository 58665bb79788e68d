#pragma once
// What the two debug pages share: a snapshot of the screen to draw over,
// the font they use, and their wait for the player. The game stands still
// while a page is open.
#include <cstdint>
#include <string>

namespace platform {
class FontSystem;
}

// Makes the font of the debug overlay and pages ("Meiryo", 11, antialiased,
// thickness 5) the kit's default font, whatever the default was before.
void UseDebugFont(platform::FontSystem& fonts);

class DebugPageCanvas {
 public:
  // Takes the snapshot and makes the debug font the kit's default font.
  DebugPageCanvas();
  // Releases the snapshot and gives the default font its size back from
  // the game's font size.
  ~DebugPageCanvas();
  DebugPageCanvas(const DebugPageCanvas&) = delete;
  DebugPageCanvas& operator=(const DebugPageCanvas&) = delete;

  // The snapshot, then black at `alpha` over it.
  void DrawBackground(int alpha);
  void Text(int x, int y, const std::string& utf8, uint32_t colour);
  void Box(int x1, int y1, int x2, int y2, uint32_t colour, bool filled, int alpha);
  void Line(int x1, int y1, int x2, int y2, uint32_t colour);
  // Shows the page in the window.
  void Flip();

 private:
  int snapshot_ = -1;
};

// One 16 ms pass of a page's wait with the input polled. False when the
// window is closing (the scene number is then -1) or the run's frame limit
// is reached.
bool DebugPageWaitPass();

// A text of the game (file names, data names, string values) as UTF-8: as
// it is when it already is, else converted from the game's code page.
std::string DebugPageUtf8(const std::string& text);

inline constexpr uint32_t DEBUG_PAGE_WHITE = 0xFFFFFF;
inline constexpr uint32_t DEBUG_PAGE_HEADING = 0xFFFF6F;  // (255, 255, 111)
