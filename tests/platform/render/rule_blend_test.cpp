// Drawing through a rule image, as screen transitions do.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::FirstDifference;
using render_testing::Hex;

// Draws a white image over a black screen through a grey rule image, so that each screen pixel's
// grey shows how much of the white the rule let through. Border and band decide this from the
// rule's grey: levels well below the border show nothing, levels well above it show the image in
// full, and the band sets how wide the ramp between them is. The fixture's rule rises from left to
// right, which lets a test read the whole ramp off one row. Tests that draw again clear the screen
// first, because what was drawn before would show through.
struct RuleTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 8, 1};
  int white = -1, rule = -1;

  void SetUp() override {
    const FrameBuffer w(8, 1, 0xFFFFFFFF);
    white = renderer.AddImagePixels(w.View(), false);
    FrameBuffer r(8, 1);
    // The last step is 7 * 36 = 252, still within a byte, so the multiplication copies the grey
    // into all three channels without a carry.
    for (int x = 0; x < 8; ++x) r.pixels[x] = 0xFF000000u | (x * 36) * 0x010101u;  // grey 0, 36, ... 252
    rule = renderer.AddImagePixels(r.View(), false);
    renderer.SetBlendMode(1, 255);
  }
  // One channel is enough, as white over black gives equal channels.
  int Shown(int x) const { return renderer.Screen().At(x, 0) & 0xFF; }
};

// The two ends hold for every grey in the rule despite the band of 64: border 0 shows even grey 0
// in full, and border 255 hides even grey 252.
TEST_F(RuleTest, BorderZeroShowsEverythingAnd255Nothing) {
  renderer.DrawWithRule(0, 0, white, rule, 0, 64, false);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Shown(x), 255) << x;
  renderer.Clear();
  renderer.DrawWithRule(0, 0, white, rule, 255, 64, false);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Shown(x), 0) << x;
}

TEST_F(RuleTest, DarkRulePixelsGoFirstWithARampAcrossTheBand) {
  renderer.DrawWithRule(0, 0, white, rule, 128, 64, false);
  for (int x = 1; x < 8; ++x) EXPECT_GE(Shown(x), Shown(x - 1)) << x;
  EXPECT_EQ(Shown(0), 0);
  EXPECT_EQ(Shown(7), 255);
  // The greys are 36 apart and the band is 64 wide, so at least one of them must come out partly
  // shown.
  int between = 0;
  for (int x = 0; x < 8; ++x) between += Shown(x) > 0 && Shown(x) < 255;
  EXPECT_GE(between, 1);  // the band softens the edge
  // A band of 1 is a hard edge.
  renderer.Clear();
  renderer.DrawWithRule(0, 0, white, rule, 128, 1, false);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(Shown(x) == 0 || Shown(x) == 255) << x;
}

TEST_F(RuleTest, TheRuleIsStretchedOverTheImageAndOpacityStillApplies) {
  FrameBuffer small(2, 1);
  small.pixels = {0xFF000000, 0xFFFFFFFF};  // left half dark, right half bright
  const int twoPixels = renderer.AddImagePixels(small.View(), false);
  // Two rule pixels over eight: each covers four columns. With a band of 1 a smoothed stretch
  // would show as wrong columns near the middle.
  renderer.DrawWithRule(0, 0, white, twoPixels, 128, 1, false);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Shown(x), 0) << x;
  for (int x = 4; x < 8; ++x) EXPECT_EQ(Shown(x), 255) << x;
  renderer.Clear();
  renderer.SetBlendMode(1, 128);
  // Border 0 lets everything through, so opacity alone is left: 255 * 128 / 255 = 128.
  renderer.DrawWithRule(0, 0, white, rule, 0, 64, false);
  EXPECT_EQ(Shown(3), 128);
  EXPECT_FALSE(renderer.DrawWithRule(0, 0, white, 999, 0, 64, false));
}

// A rule smaller both ways: each drawn pixel follows the rule pixel under
// it, on every row (a checkerboard of 3 x 2 rule pixels over 12 x 4).
TEST(RuleStretch, EachPixelFollowsTheRulePixelUnderIt) {
  HandleRegistry handles;
  Renderer renderer(handles, 12, 4);
  const int white = renderer.AddImagePixels(FrameBuffer(12, 4, 0xFFFFFFFF).View(), false);
  FrameBuffer checks(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) checks.pixels[y * 3 + x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
  const int rule = renderer.AddImagePixels(checks.View(), false);
  renderer.SetBlendMode(1, 255);
  renderer.DrawWithRule(0, 0, white, rule, 128, 1, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Each rule pixel covers 4 x 2 screen pixels. Pixel (5, 1) lies under rule pixel (1, 0),
      // whose sum is odd, so it is bright and shown; (4, 2) lies under (1, 1), which is dark.
      const bool shown = (x / 4 + y / 2) % 2 == 1;
      EXPECT_EQ(renderer.Screen().At(x, y) & 0xFF, shown ? 255u : 0u) << x << ", " << y;
    }
  }
}

TEST(RuleGolden, TransitionFrameHalfWay) {
  HandleRegistry handles;
  Renderer renderer(handles, 96, 64);
  const int bg = renderer.AddImagePixels(render_testing::GoldenBackground(96, 64).View(), false);
  FrameBuffer old(96, 64, 0xFF203040);
  const int captured = renderer.AddImagePixels(old.View(), false);
  FrameBuffer diamond(96, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      // Grey grows by 3 for each step away from the centre, across plus down. The corner (0, 0) is
      // 48 + 32 = 80 steps away and gets 240, so the cap is not reached at this size.
      const int v = std::min(255, (std::abs(x - 48) + std::abs(y - 32)) * 3);
      diamond.pixels[y * 96 + x] = 0xFF000000u | v * 0x010101u;
    }
  const int rule = renderer.AddImagePixels(diamond.View(), false);
  // The new picture goes down first and the captured one over it. The rule is dark in the middle,
  // so the old picture is gone there and remains towards the corners.
  renderer.DrawImage(0, 0, bg, false);
  renderer.SetBlendMode(1, 255);
  renderer.DrawWithRule(0, 0, captured, rule, 128, 64, false);
  EXPECT_TRUE(render_testing::MatchesGolden("rule_blend", renderer.Screen()));
}

}  // namespace
}  // namespace platform
