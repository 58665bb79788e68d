// Turned, four-cornered and tiled draws: exact geometry with nearest
// sampling, and golden scenes for the filtered ones.
#include <gtest/gtest.h>

#include <cmath>

#include "golden.h"
#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::FirstDifference;
using render_testing::Hex;

// Draws small images on a 32x24 screen and reads single pixels back, then compares three richer
// scenes with stored pictures. The exact tests mostly use an image whose colours spell out their
// own source column and row, so each screen pixel tells which source pixel it came from, and a
// count of non-black pixels shows that nothing was drawn elsewhere. Sampling, blend mode and
// brightness are renderer state: a setting made in a test stays in force for the draws after it,
// so the order of the calls is part of what is tested.
constexpr double kPi = 3.14159265358979323846;

struct TransformTest : ::testing::Test {
  HandleRegistry handles;
  // Built from `handles`, so it must stay declared after it: members are constructed in the order
  // they are declared.
  Renderer renderer{handles, 32, 24};

  // A w x h opaque image whose pixel (x, y) is 0xFF01XXYY.
  int NumberedImage(int w, int h) {
    // Column and row take one byte each, so w and h must stay at 256 or below. The 01 in the red
    // byte keeps even pixel (0, 0), 0xFF010000, apart from the black screen, so CountNonBlack
    // counts it.
    FrameBuffer f(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.pixels[y * w + x] = 0xFF010000u | x << 8 | y;
    return renderer.AddImagePixels(f.View(), false);
  }
  // Must keep the same formula as NumberedImage; for example (2, 1) gives 0xFF010201.
  static uint32_t Expected(int x, int y) { return 0xFF010000u | x << 8 | y; }
  uint32_t At(int x, int y) const { return renderer.Screen().At(x, y); }
  // Counts against opaque black over the full 32x24 of `renderer`; the loop bounds repeat that
  // size and must change with it.
  int CountNonBlack() const {
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) n += At(x, y) != 0xFF000000u;
    return n;
  }
};

TEST_F(TransformTest, AQuarterTurnIsClockwiseAboutTheImageCentre) {
  const int image = NumberedImage(4, 2);
  renderer.DrawRotated(10, 10, 1.0, kPi / 2, image, false);
  // Column u runs down the screen and row v runs leftwards: source (0, 0) lands on (10, 8) and
  // source (3, 1) on (9, 11).
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 4; ++u) EXPECT_EQ(Hex(At(10 - v, 8 + u)), Hex(Expected(u, v))) << u << "," << v;
  EXPECT_EQ(CountNonBlack(), 8);
}

TEST_F(TransformTest, AnOpaqueTurnedDrawLeavesTheCornersOfItsBoxAlone) {
  const FrameBuffer white(8, 8, 0xFFFFFFFF);
  const int image = renderer.AddImagePixels(white.View(), false);
  for (int sampling : {0, 1}) {
    // Without this the diamond of the first sampling mode would still be there and could stand in
    // for the second one's centre pixel.
    renderer.Clear();
    renderer.SetSampling(sampling);
    renderer.DrawRotated(12, 12, 1.0, kPi / 4, image, false);
    // The half diagonal is 4 * sqrt(2), about 5.66, so the box reaches from about 6.3 to 17.7 on
    // both axes. Pixel (7, 7) has its centre 4.5 + 4.5 = 9 from the middle, counted along the
    // axes, well beyond the diamond's 5.66.
    EXPECT_EQ(Hex(At(12, 12)), "FFFFFFFF");
    EXPECT_EQ(Hex(At(7, 7)), "FF000000") << "sampling " << sampling;  // inside the box, outside the diamond
    EXPECT_EQ(Hex(At(17, 7)), "FF000000") << "sampling " << sampling;
  }
}

TEST_F(TransformTest, NoTurnAndScaleOneIsAPlainDraw) {
  const int image = NumberedImage(5, 3);
  // The centre of a 5x3 image is (2.5, 1.5), so centring it on (7.5, 4.5) puts its top left corner
  // at (5, 3), where the plain draw below starts.
  renderer.DrawRotated(7.5, 4.5, 1.0, 0.0, image, false);
  FrameBuffer turned = FrameBuffer::CopyOf(renderer.Screen());
  renderer.Clear();
  renderer.DrawImage(5, 3, image, false);
  EXPECT_EQ(FirstDifference(turned.View(), renderer.Screen()), "");
}

TEST_F(TransformTest, ThePivotLandsOnThePointAndScalesAreSeparate) {
  const int image = NumberedImage(3, 2);
  renderer.DrawRotatedAbout(6, 4, 1, 1, 2.0, 3.0, 0.0, image, false);  // pixel (1,1)'s corner at (6,4)
  // Each source pixel becomes 2 wide and 3 high, so (1, 1) fills x 6 to 7 and y 4 to 6. The whole
  // image starts at (6 - 2, 4 - 3) = (4, 1) and covers 6x6 pixels.
  EXPECT_EQ(Hex(At(6, 4)), Hex(Expected(1, 1)));
  EXPECT_EQ(Hex(At(7, 6)), Hex(Expected(1, 1)));
  EXPECT_EQ(Hex(At(5, 3)), Hex(Expected(0, 0)));
  EXPECT_EQ(Hex(At(4, 1)), Hex(Expected(0, 0)));
  EXPECT_EQ(Hex(At(9, 4)), Hex(Expected(2, 1)));
  EXPECT_EQ(CountNonBlack(), 6 * 6);
}

TEST_F(TransformTest, ANegativeScaleMirrors) {
  const int image = NumberedImage(4, 1);
  renderer.DrawRotatedAbout(10, 5, 0, 0, -1.0, 1.0, 0.0, image, false);  // extends to the left of x = 10
  for (int u = 0; u < 4; ++u) EXPECT_EQ(Hex(At(9 - u, 5)), Hex(Expected(u, 0)));
}

TEST_F(TransformTest, FourCornersOfARectangleDrawLikeAStretch) {
  const int image = NumberedImage(5, 4);
  // The corners go round from the top left: top right, bottom right, bottom left. The shape is
  // 15x12, three times the 5x4 image both ways.
  renderer.DrawFourCorners(3, 2, 18, 2, 18, 14, 3, 14, image, false);
  FrameBuffer corners = FrameBuffer::CopyOf(renderer.Screen());
  renderer.Clear();
  renderer.StretchImage(3, 2, 18, 14, image, false);
  EXPECT_EQ(FirstDifference(corners.View(), renderer.Screen()), "");
}

TEST_F(TransformTest, FourCornersLeaveNoGapAndDrawNoPixelTwice) {
  const FrameBuffer one(4, 4, 0xFF010101);
  const int image = renderer.AddImagePixels(one.View(), false);
  renderer.SetBlendMode(2, 255);  // additive: a pixel drawn twice would read 2
  // A skewed shape whose diagonal runs exactly through pixel centres.
  renderer.DrawFourCorners(2.5, 1.5, 20.5, 3.5, 26.5, 21.5, 4.5, 19.5, image, false);
  // The shape is convex, so a row may hold one unbroken run at most; a second run means a gap,
  // such as one along the shared diagonal. Its area is 352 pixels, which makes 300 a loose lower
  // bound against a half that was not drawn.
  int covered = 0;
  for (int y = 0; y < 24; ++y) {
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = At(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == 0 || p == 0x010101) << Hex(p) << " at " << x << "," << y;
      if (p && !inside) ++runs;
      inside = p != 0;
      covered += p != 0;
    }
    EXPECT_LE(runs, 1) << "a gap on row " << y;
  }
  EXPECT_GT(covered, 300);
}

TEST_F(TransformTest, TilesRepeatFromTheOffset) {
  const int image = NumberedImage(3, 2);
  // The right and bottom edges are exclusive: 10 columns by 7 rows give the 70 pixels counted
  // below. With an x offset of 1 the first column, x = 4, shows source column 1.
  renderer.DrawTiled(4, 5, 14, 12, 1, 0, 1.0, 0.0, image, false);
  for (int y = 5; y < 12; ++y)
    for (int x = 4; x < 14; ++x) ASSERT_EQ(Hex(At(x, y)), Hex(Expected((x - 4 + 1) % 3, (y - 5) % 2))) << x << "," << y;
  EXPECT_EQ(CountNonBlack(), 70);
}

TEST_F(TransformTest, UnknownImagesAndEmptyShapesAreHandled) {
  // An unknown handle returns false, while a known image with a shape that covers nothing returns
  // true and leaves the screen untouched.
  EXPECT_FALSE(renderer.DrawRotated(1, 1, 1, 0, 77, false));
  EXPECT_FALSE(renderer.DrawFourCorners(0, 0, 1, 0, 1, 1, 0, 1, 77, false));
  EXPECT_FALSE(renderer.DrawTiled(0, 0, 4, 4, 0, 0, 1, 0, 77, false));
  const int image = NumberedImage(2, 2);
  EXPECT_TRUE(renderer.DrawRotated(5, 5, 0.0, 1.0, image, false));  // scale 0
  EXPECT_TRUE(renderer.DrawFourCorners(5, 5, 5, 5, 5, 5, 5, 5, image, false));
  EXPECT_TRUE(renderer.DrawTiled(0, 0, 10, 10, 0, 0, 0.0, 0.0, image, false));
  EXPECT_TRUE(renderer.DrawRotated(NAN, 5, 1.0, INFINITY, image, false));
  EXPECT_EQ(CountNonBlack(), 0);
}

// --- Golden scenes -------------------------------------------------------------

struct TransformGolden : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 96, 64};
  int sprite = -1;
  void SetUp() override {
    const int bg = renderer.AddImagePixels(render_testing::GoldenBackground(96, 64).View(), false);
    // Painted before the blend mode is set below, so the background goes down under the renderer's
    // initial settings.
    renderer.DrawImage(0, 0, bg, false);
    sprite = renderer.AddImagePixels(render_testing::GoldenSprite(40, 30).View(), true);
    renderer.SetBlendMode(1, 255);
  }
};

TEST_F(TransformGolden, RotatedNearestAndBilinear) {
  renderer.DrawRotated(24, 30, 1.2, 0.5, sprite, true);
  renderer.SetSampling(1);
  renderer.DrawRotated(70, 30, 0.9, -2.3, sprite, true);
  // Sampling 1 from above still applies here, so this draw combines filtering, blending,
  // brightness and unequal scales about the sprite's bottom middle, (20, 30) of 40x30.
  renderer.SetBlendMode(11, 200);
  renderer.SetDrawBrightness(255, 200, 120);
  renderer.DrawRotatedAbout(48, 60, 20, 30, 1.5, 0.6, 0.3, sprite, true);
  EXPECT_TRUE(render_testing::MatchesGolden("rotate", renderer.Screen(), 1));
}

TEST_F(TransformGolden, FourCornersAsTwoTriangles) {
  renderer.DrawFourCorners(5, 4, 60, 10, 50, 58, 10, 40, sprite, true);
  renderer.SetSampling(1);
  renderer.SetBlendMode(2, 180);
  renderer.DrawFourCorners(60, 5, 92, 2, 90, 62, 70, 40, sprite, true);
  EXPECT_TRUE(render_testing::MatchesGolden("four_corners", renderer.Screen(), 1));
}

TEST_F(TransformGolden, TiledWithOffsetScaleAndTurn) {
  renderer.DrawTiled(2, 2, 46, 40, 7, 3, 0.5, 0.0, sprite, true);
  renderer.SetSampling(1);
  renderer.SetBlendMode(3, 160);
  renderer.DrawTiled(40, 10, 94, 62, 0, 0, 0.75, 0.4, sprite, true);
  EXPECT_TRUE(render_testing::MatchesGolden("tiled", renderer.Screen(), 1));
}

}  // namespace
}  // namespace platform
