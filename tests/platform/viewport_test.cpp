/*
 * Checks how a game picture is scaled and centred in a window's client area, and that client
 * pixels are mapped back to game pixels through that same fit.
 */
#include <gtest/gtest.h>

#include "platform/window/viewport.h"

namespace platform {
namespace {

struct FitCase {
  const char* name;
  int gameW, gameH, clientW, clientH;
  Rect expected;
};

class ViewportFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewportFit, ScalesAsLargeAsItFitsKeepingAspectCentred) {
  const FitCase& c = GetParam();
  EXPECT_EQ(Viewport::Fit(c.gameW, c.gameH, c.clientW, c.clientH).target, c.expected);
}

// The smaller of the two ratios sets the scale: 1280x720 in 1024x768 takes 0.8, not 1.07, so it is
// 576 high with bars of (768 - 576) / 2 = 96. An empty client area still gives a target of 1x1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportFit,
    ::testing::Values(FitCase{"SameSize", 640, 480, 640, 480, {0, 0, 640, 480}},
                      FitCase{"Doubled", 320, 240, 640, 480, {0, 0, 640, 480}},
                      FitCase{"WiderWindowBarsLeftRight", 640, 480, 1920, 1080, {240, 0, 1440, 1080}},
                      FitCase{"TallerWindowBarsTopBottom", 640, 480, 640, 960, {0, 240, 640, 480}},
                      FitCase{"WideGameOn43", 1280, 720, 1024, 768, {0, 96, 1024, 576}},
                      FitCase{"DegenerateClient", 640, 480, 0, 0, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewportMouse, ClientPixelsMapToGamePixelsThroughTheScaling) {
  const Viewport v = Viewport::Fit(640, 480, 1920, 1080);  // 2.25x, bars of 240 left and right
  int x = 0, y = 0;
  v.ClientToGame(240, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // The last pixel inside the picture: 1439 / 2.25 is 639.6 and must come out as 639, since
  // rounding to the nearest would give 640, one past the game's last column.
  v.ClientToGame(240 + 1439, 1079, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  v.ClientToGame(100, 540, x, y);  // in the left bar: off the screen
  EXPECT_LT(x, 0);
  EXPECT_EQ(y, 240);
}

}  // namespace
}  // namespace platform
