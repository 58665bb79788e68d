// The test pattern shows that frames move on and that input arrives.
#include "shell/test_pattern.h"

#include <gtest/gtest.h>

#include "platform/input/scan_codes.h"

namespace shell {
namespace {

using platform::FrameBuffer;
using platform::InputSnapshot;

FrameBuffer Drawn(int64_t frame, const InputSnapshot& input) {
  FrameBuffer screen;
  TestPattern::Draw(frame, input, screen);
  return screen;
}

// Pixels lie row after row: with a width of 640, (100, 50) is index 50 * 640 + 100 = 32100. The
// range is not checked.
uint32_t PixelAt(const FrameBuffer& screen, int x, int y) { return screen.pixels[y * screen.width + x]; }

// Rows in which two frames differ.
std::vector<int> RowsThatDiffer(const FrameBuffer& a, const FrameBuffer& b) {
  // The size of `a` rules the walk, so `b` must be equally wide and no shorter. Rows are added
  // from the top down, which leaves the list ascending.
  std::vector<int> rows;
  for (int y = 0; y < a.height; ++y) {
    if (!std::equal(a.pixels.begin() + y * a.width, a.pixels.begin() + (y + 1) * a.width,
                    b.pixels.begin() + y * b.width))
      rows.push_back(y);
  }
  return rows;
}

TEST(TestPattern, OnlyTheMovingBlockChangesFromFrameToFrame) {
  InputSnapshot idle;
  idle.mouseX = -100;  // keep the cross-hair off the screen
  const FrameBuffer first = Drawn(0, idle), second = Drawn(1, idle);
  ASSERT_EQ(first.width, TestPattern::kWidth);
  ASSERT_EQ(first.height, TestPattern::kHeight);
  const std::vector<int> rows = RowsThatDiffer(first, second);
  // An empty list has no front() or back() to read; in an ascending list these two bound all the
  // rows between.
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), TestPattern::kRampBottom);
  EXPECT_LT(rows.back(), TestPattern::kInputBarTop);
  EXPECT_EQ(Drawn(0, idle).pixels, first.pixels) << "drawing is repeatable";
}

TEST(TestPattern, InputBarLightsWhileAKeyOrPadButtonIsHeld) {
  InputSnapshot input;
  const int barY = TestPattern::kHeight - 1;
  EXPECT_EQ(PixelAt(Drawn(0, input), 600, barY), TestPattern::kInputBarIdle);
  input.keys[platform::scan::kZ] = 1;
  EXPECT_EQ(PixelAt(Drawn(0, input), 600, barY), TestPattern::kInputBarLit);
  // With the key let go first, only the pad button can light the bar here.
  input.keys[platform::scan::kZ] = 0;
  input.pad.flags = platform::PadFlagOfButton(1);
  EXPECT_EQ(PixelAt(Drawn(0, input), 600, barY), TestPattern::kInputBarLit);
}

TEST(TestPattern, CrossHairFollowsTheMouseAndFillsWhileAButtonIsDown) {
  InputSnapshot input;
  input.mouseX = 100;
  input.mouseY = 50;
  const FrameBuffer released = Drawn(0, input);
  EXPECT_EQ(PixelAt(released, 100, 50), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(released, 110, 50), 0xFF000000u);
  EXPECT_EQ(PixelAt(released, 100, 40), 0xFF000000u);
  // This pixel is in neither the centre's row nor its column, so it tells the fill from the arms;
  // its colour before the press is kept to compare with.
  const uint32_t besideCentre = PixelAt(released, 102, 52);

  input.mouseButtons[0] = 1;
  const FrameBuffer pressed = Drawn(0, input);
  EXPECT_NE(PixelAt(pressed, 102, 52), besideCentre);
  EXPECT_EQ(PixelAt(pressed, 100, 50), 0xFFFFFFFFu);
}

TEST(TestPattern, CrossHairPartlyOrWhollyOffTheScreenIsClipped) {
  InputSnapshot input;
  // The centre lies just beyond the top-left corner, on the last pixel of a 640 x 480 screen, far
  // outside on both axes, and just past the right edge.
  for (auto [x, y] : {std::pair{-5, -5}, {639, 479}, {-100000, 100000}, {645, 240}}) {
    input.mouseX = x;
    input.mouseY = y;
    input.mouseButtons[1] = 1;
    const FrameBuffer screen = Drawn(3, input);
    EXPECT_EQ(screen.pixels.size(), size_t{TestPattern::kWidth} * TestPattern::kHeight);
  }
}

}  // namespace
}  // namespace shell
