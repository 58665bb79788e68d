#include "demo_text_windows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "platform/window/frame.h"

namespace {

uint32_t Premultiplied(int a, int r, int g, int b) {
  auto scale = [a](int c) { return static_cast<uint32_t>(c * a / 255); };
  return static_cast<uint32_t>(a) << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

platform::FrameBuffer Paint(int width, int height, const std::function<uint32_t(int, int)>& painter) {
  platform::FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.pixels[static_cast<size_t>(y) * width + x] = painter(x, y);
  return frame;
}

// Four 16 x 12 frames of a downward arrow that bobs and brightens.
uint32_t PauseCursor(int x, int y) {
  const int frame = y / 12, row = y % 12 - (frame == 1 || frame == 2 ? 2 : 0);
  if (row < 1 || row > 8 || std::abs(x - 8) > 8 - row) return 0;
  const int light = 180 + 25 * frame;
  return Premultiplied(255, light, light, 120);
}

// 3 x 3 cells of 8: a light rim round a dark, half-clear inside.
uint32_t ChoiceFrame(int x, int y) {
  const int edge = std::min({x, y, 23 - x, 23 - y});
  if (edge < 2) return Premultiplied(255, 230, 230, 245);
  return Premultiplied(190, 20, 30, 90);
}

// Two frames of 3 x 3 cells of 6: an outlined bar, brighter in the second.
uint32_t ChoiceCursor(int x, int y) {
  const int frame = y / 18, top = frame * 18;
  const int edge = std::min({x, y - top, 17 - x, top + 17 - y});
  if (edge < 1) return Premultiplied(255, 255, 255, 255);
  return Premultiplied(110 + 40 * frame, 160, 200, 255);
}

}  // namespace

void AddDemoWindowsType(Vizu_Database& db) {
  const int32_t type = AddDatabaseType(db, "Windows", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 1}}, 3);
  const std::vector<std::pair<const char*, int32_t>> entries = {
      {DEMO_PAUSE_CURSOR_FILE, DEMO_PAUSE_CURSOR_FRAMES}, {DEMO_CHOICE_FRAME_FILE, 1},
      {DEMO_CHOICE_CURSOR_FILE, DEMO_CHOICE_CURSOR_FRAMES}};
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t data = static_cast<int32_t>(i);
    db.SetString(type, data, 0, entries[i].first);
    db.SetInt(type, data, 1, entries[i].second);
  }
}

void AddDemoWindowImages(GameDescription& game) {
  AddPngFile(game, DEMO_PAUSE_CURSOR_FILE, Paint(16, 12 * DEMO_PAUSE_CURSOR_FRAMES, PauseCursor).View());
  AddPngFile(game, DEMO_CHOICE_FRAME_FILE, Paint(24, 24, ChoiceFrame).View());
  AddPngFile(game, DEMO_CHOICE_CURSOR_FILE, Paint(18, 18 * DEMO_CHOICE_CURSOR_FRAMES, ChoiceCursor).View());
}
