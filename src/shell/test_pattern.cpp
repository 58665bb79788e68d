/*
 * Shows an animated test picture at 60 frames a second and reacts to keys, pad and mouse.
 * RunTestPattern opens the window, then for each frame handles messages, polls the input, lets
 * TestPattern::Draw paint one reused buffer, presents it and sleeps until the next frame is due.
 * Draw paints horizontal bands and then the mouse marker, which must come last to lie on top. The
 * drawing goes through FillRect, which clips to the buffer.
 */
#include "shell/test_pattern.h"

#include <algorithm>

namespace shell {
namespace {

using platform::FrameBuffer;

constexpr int64_t kFramesPerSecond = 60;
// Further behind than this, the schedule starts again from now instead of
// hurrying through the missed frames.
constexpr int64_t kMaxLagFrames = 6;

// Clips to the half-open range x0 to x1: left -4 with width 9 fills columns 0 to 4. A box wholly
// beyond an edge has no rows or a count held at 0.
void FillRect(FrameBuffer& screen, int left, int top, int width, int height, uint32_t colour) {
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(left + width, screen.width), y1 = std::min(top + height, screen.height);
  for (int y = y0; y < y1; ++y)
    std::fill_n(screen.pixels.begin() + y * screen.width + x0, std::max(x1 - x0, 0), colour);
}

void DrawBars(FrameBuffer& screen) {
  constexpr uint32_t kBars[] = {0xFFFFFFFFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFF00FF00u,
                                0xFFFF00FFu, 0xFFFF0000u, 0xFF0000FFu, 0xFF000000u};
  constexpr int kBarWidth = TestPattern::kWidth / 8;
  for (int i = 0; i < 8; ++i)
    FillRect(screen, i * kBarWidth, 0, kBarWidth, TestPattern::kBarsBottom, kBars[i]);
}

void DrawGreyRamp(FrameBuffer& screen) {
  for (int x = 0; x < TestPattern::kWidth; ++x) {
    // Dividing by the width less one makes the last column exactly 255. The product below copies
    // the level into three bytes: 128 becomes 0x808080.
    const uint32_t level = static_cast<uint32_t>(x * 255 / (TestPattern::kWidth - 1));
    FillRect(screen, x, TestPattern::kBarsBottom, 1, TestPattern::kRampBottom - TestPattern::kBarsBottom,
             0xFF000000u | level * 0x010101u);
  }
}

void DrawMovingBlock(FrameBuffer& screen, int64_t frame) {
  constexpr int kSize = 40;
  constexpr int kTravel = TestPattern::kWidth - kSize;
  // Back and forth, four pixels a frame.
  const int step = static_cast<int>(frame * 4 % (2 * kTravel));
  // Folds the second half of the cycle back. With a width of 320, for example, kTravel is 280:
  // step 280 gives x 280, and step 320 gives 560 - 320 = 240.
  const int x = step < kTravel ? step : 2 * kTravel - step;
  // The buffer is kept between frames, so the band is repainted first to wipe the block's previous
  // place.
  FillRect(screen, 0, TestPattern::kRampBottom, TestPattern::kWidth,
           TestPattern::kInputBarTop - TestPattern::kRampBottom, 0xFF101040u);
  FillRect(screen, x, TestPattern::kRampBottom + 10, kSize, kSize, 0xFFFF8000u);
}

// Mouse buttons do not light the bar; DrawMouseMarker shows them.
void DrawInputBar(FrameBuffer& screen, const platform::InputSnapshot& input) {
  const bool held = std::any_of(input.keys.begin(), input.keys.end(), [](uint8_t k) { return k != 0; }) ||
                    input.pad.flags != 0;
  FillRect(screen, 0, TestPattern::kInputBarTop, TestPattern::kWidth,
           TestPattern::kHeight - TestPattern::kInputBarTop,
           held ? TestPattern::kInputBarLit : TestPattern::kInputBarIdle);
}

void DrawMouseMarker(FrameBuffer& screen, const platform::InputSnapshot& input) {
  constexpr int kArm = 10;
  const int x = input.mouseX, y = input.mouseY;
  const bool pressed =
      std::any_of(input.mouseButtons.begin(), input.mouseButtons.end(), [](uint8_t b) { return b != 0; });
  FillRect(screen, x - kArm, y, 2 * kArm + 1, 1, 0xFF000000u);
  FillRect(screen, x, y - kArm, 1, 2 * kArm + 1, 0xFF000000u);
  // Drawn over the cross, and the single centre pixel after it, so the exact position stays
  // visible while a button is held.
  if (pressed) FillRect(screen, x - 4, y - 4, 9, 9, 0xFFFF0000u);
  FillRect(screen, x, y, 1, 1, 0xFFFFFFFFu);
}

}  // namespace

void TestPattern::Draw(int64_t frame, const platform::InputSnapshot& input, FrameBuffer& screen) {
  // A buffer of another size is replaced, so the caller may pass any.
  if (screen.width != kWidth || screen.height != kHeight) screen = FrameBuffer(kWidth, kHeight);
  DrawBars(screen);
  DrawGreyRamp(screen);
  DrawMovingBlock(screen, frame);
  DrawInputBar(screen, input);
  DrawMouseMarker(screen, input);
}

// A frameLimit of 0 runs until ProcessMessages returns false, which still counts as success; only
// a window that fails to open gives false and sets the error.
bool RunTestPattern(platform::Kit& kit, int64_t frameLimit, std::string& error) {
  platform::WindowConfig config;
  config.gameWidth = TestPattern::kWidth;
  config.gameHeight = TestPattern::kHeight;
  config.caption = "Vizu";
  if (!kit.window().Open(config)) {
    error = "cannot open the window";
    return false;
  }

  platform::Clock& clock = kit.clock();
  FrameBuffer screen(TestPattern::kWidth, TestPattern::kHeight);
  int64_t scheduleStart = clock.NowMicros();
  int64_t scheduled = 0;  // frames since the schedule started
  for (int64_t frame = 0; frameLimit == 0 || frame < frameLimit; ++frame) {
    if (!kit.ProcessMessages()) break;
    TestPattern::Draw(frame, kit.PollInput(), screen);
    kit.window().Present(screen.View());

    // Frame n of the schedule is due n/60 s after its start; computed from
    // the start each time, so rounding never adds up.
    ++scheduled;
    // Frame 1 is due after 16,666 microseconds, frame 3 after 50,000 and frame 60 after exactly
    // 1,000,000.
    const int64_t due = scheduleStart + scheduled * 1'000'000 / kFramesPerSecond;
    const int64_t now = clock.NowMicros();
    if (due > now) {
      clock.SleepMicros(due - now);
    } else if (now - due > kMaxLagFrames * 1'000'000 / kFramesPerSecond) {
      // Reached when more than 100,000 microseconds late (6 * 1,000,000 / 60); a smaller lag is
      // made up by not sleeping. The frame number runs on, so the block continues from where it
      // was.
      scheduleStart = now;
      scheduled = 0;
    }
  }
  kit.window().Close();
  return true;
}

}  // namespace shell
