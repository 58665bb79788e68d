// The demo's title-screen images, drawn in code when the game is built: a
// sky background, a logo with the game's name, a 3 x 3 window skin, the title's hint panel, a sheet
// of four sprite cells and a greyscale rule image for transitions.
#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "demo_game.h"
#include "demo_title.h"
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

// The game's name in block letters, 5 x 7 dots each, one row per 5 bits
// (top row first).
struct Letter {
  char name;
  std::array<uint8_t, 7> rows;
};
constexpr Letter LETTERS[] = {
    {'V', {17, 17, 17, 17, 17, 10, 4}}, {'I', {31, 4, 4, 4, 4, 4, 31}},   {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
};
constexpr int LOGO_W = 256, LOGO_H = 96;

bool LetterDot(char name, int column, int row) {
  for (const Letter& letter : LETTERS)
    if (letter.name == name) return (letter.rows[static_cast<size_t>(row)] >> (4 - column)) & 1;
  return false;
}

// Where the letters cover the logo: "VIZU" large, "DEMO" small below it.
struct LogoLetters {
  std::vector<bool> covered = std::vector<bool>(LOGO_W * LOGO_H, false);
  void Word(const char* word, int scale, int top) {
    const int count = static_cast<int>(std::string(word).size());
    const int gap = scale + 2, width = count * 5 * scale + (count - 1) * gap;
    const int left = (LOGO_W - width) / 2;
    for (int i = 0; i < count; ++i)
      for (int y = 0; y < 7 * scale; ++y)
        for (int x = 0; x < 5 * scale; ++x)
          if (LetterDot(word[i], x / scale, y / scale)) covered[static_cast<size_t>((top + y) * LOGO_W + left + i * (5 * scale + gap) + x)] = true;
  }
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < LOGO_W && y < LOGO_H && covered[static_cast<size_t>(y * LOGO_W + x)];
  }
  bool Near(int x, int y, int reach) const {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
};

const LogoLetters& TheLogoLetters() {
  static const LogoLetters letters = [] {
    LogoLetters l;
    l.Word("VIZU", 7, 9);
    l.Word("DEMO", 3, 67);
    return l;
  }();
  return letters;
}

// A plaque with rounded corners, a gold rim and a deep blue ground, and the
// game's name on it in gold letters with a dark edge and a shadow.
uint32_t Logo(int x, int y) {
  const LogoLetters& letters = TheLogoLetters();
  constexpr int RADIUS = 16;
  const int cx = std::clamp(x, RADIUS, LOGO_W - 1 - RADIUS), cy = std::clamp(y, RADIUS, LOGO_H - 1 - RADIUS);
  const double inside = RADIUS - std::hypot(x - cx, y - cy);
  if (inside < 0) return 0;
  if (inside < 1) return Premultiplied(static_cast<int>(inside * 255), 90, 60, 20);
  if (inside < 4) return Premultiplied(255, 236, 200, 100);
  if (inside < 5) return Premultiplied(255, 90, 60, 20);
  if (letters.At(x, y)) {
    const int t = y < 60 ? (y - 9) * 100 / 49 : (y - 67) * 100 / 21;
    return Premultiplied(255, 255, 240 - t, 150 - t);
  }
  if (letters.Near(x, y, 2)) return Premultiplied(255, 70, 40, 10);
  if (letters.At(x - 4, y - 4)) return Premultiplied(255, 10, 14, 40);
  return Premultiplied(255, 30, 50 + y / 3, 120 + y / 2);
}

// 48 x 48: a light frame of 4 pixels around a translucent blue centre.
uint32_t WindowSkin(int x, int y) {
  const int edge = std::min({x, y, 47 - x, 47 - y});
  if (edge < 4) return Premultiplied(255, 230, 230, 240);
  return Premultiplied(200, 20, 30, 90);
}

// 48 x 48: the title's hint panel, a gold frame round a solid dark centre
// like the logo's ground. The hint's letters are light and its glint turns
// them yellow; both read plainly on the dark (on a light ground the glint's
// yellow would all but vanish).
uint32_t TitlePanelSkin(int x, int y) {
  const int edge = std::min({x, y, 47 - x, 47 - y});
  if (edge == 0 || edge == 3) return Premultiplied(255, 90, 60, 20);
  if (edge < 3) return Premultiplied(255, 230, 196, 110);
  return Premultiplied(255, 28, 30, 56);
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
  AddPngFile(game, DEMO_TITLE_PANEL_SKIN, Paint(48, 48, TitlePanelSkin).View());
  AddPngFile(game, DEMO_PICTURE_FILES[4], Paint(640, 480, Rule).View());
}
