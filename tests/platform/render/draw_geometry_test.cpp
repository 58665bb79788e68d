// Where draws land: positions, regions, stretches, mirrors and clipping.
#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::FirstDifference;
using render_testing::Hex;

// Each test gets its own 32 x 24 renderer. The registry is declared first because the renderer is
// built from it, and members are destroyed in reverse order. The tests count on the screen
// starting opaque black: "FF000000" below means a pixel no draw has touched.
struct DrawTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 24};

  // A w x h opaque image whose pixel (x, y) is 0xFF00XXYY.
  int Numbered(int w, int h) {
    FrameBuffer f(w, h);
    // Each position gets its own colour while both sides stay within 256, so a wrong source pixel
    // shows in the comparison. A larger y would run into the byte that holds x.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.pixels[y * w + x] = 0xFF000000u | x << 8 | y;
    return renderer.AddImagePixels(f.View(), false);
  }
  // Reads the screen whatever the draw target is; tests that draw elsewhere look through PixelsOf
  // instead.
  uint32_t At(int x, int y) const { return renderer.Screen().At(x, y); }
};

TEST_F(DrawTest, NearestStretchRepeatsEachPixel) {
  const int image = Numbered(3, 2);
  // The numbers are two corners, not a corner and a size: (4, 4) to (10, 8) is 6 x 4 pixels, so
  // each of the 3 x 2 source pixels fills a 2 x 2 block.
  renderer.StretchImage(4, 4, 10, 8, image, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(Hex(At(4 + x, 4 + y)), Hex(0xFF000000u | (x / 2) << 8 | (y / 2)));
  EXPECT_EQ(Hex(At(10, 4)), "FF000000");  // the right edge is exclusive
  EXPECT_EQ(Hex(At(4, 8)), "FF000000");
}

TEST_F(DrawTest, AReversedRectangleMirrors) {
  const int image = Numbered(5, 4);
  // The same pixels are covered as from (10, 6) to (15, 10), but (10, 6) now shows source pixel
  // (4, 3) and (14, 9) shows (0, 0).
  renderer.StretchImage(15, 10, 10, 6, image, false);  // both axes reversed, same size
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(Hex(At(10 + x, 6 + y)), Hex(0xFF000000u | (4 - x) << 8 | (3 - y)));
}

TEST_F(DrawTest, BilinearStretchOfAFlatImageKeepsItsEdgesSolid) {
  const FrameBuffer flat(4, 4, 0xFF3060C0);
  const int image = renderer.AddImagePixels(flat.View(), false);
  renderer.SetSampling(1);
  // From 4 x 4 to 20 x 16, the outermost samples lie near the image's edge. Mixing in anything
  // from beyond it would change the flat colour there.
  renderer.StretchImage(2, 2, 22, 18, image, false);
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 22; ++x) ASSERT_EQ(Hex(At(x, y)), "FF3060C0") << x << "," << y;
  EXPECT_EQ(Hex(At(1, 2)), "FF000000");
  EXPECT_EQ(Hex(At(22, 17)), "FF000000");
}

TEST_F(DrawTest, RegionDrawsOnlyThePartAskedFor) {
  const int image = Numbered(8, 8);
  renderer.DrawImageRegion(0, 0, 2, 3, 4, 2, image, false);
  EXPECT_EQ(Hex(At(0, 0)), Hex(0xFF000203));
  // Target (3, 1) is source (2 + 3, 3 + 1) = (5, 4).
  EXPECT_EQ(Hex(At(3, 1)), Hex(0xFF000504));
  EXPECT_EQ(Hex(At(4, 0)), "FF000000");
  EXPECT_EQ(Hex(At(0, 2)), "FF000000");
  // A region reaching outside the image draws the part inside, where it belongs.
  renderer.DrawImageRegion(20, 10, 6, 6, 5, 5, image, false);
  EXPECT_EQ(Hex(At(20, 10)), Hex(0xFF000606));
  // Only source columns 6 and 7 exist, so the five columns asked for shrink to x = 20 and 21.
  EXPECT_EQ(Hex(At(22, 10)), "FF000000");
}

TEST_F(DrawTest, DrawsFarOutsideTheTargetChangeNothing) {
  const int image = Numbered(4, 4);
  // A copy, because comparing the screen with a view of the same pixels could never fail.
  const FrameBuffer before = FrameBuffer::CopyOf(renderer.Screen());
  // A draw that lands nowhere still succeeds; only the unknown handle at the end returns false.
  EXPECT_TRUE(renderer.DrawImage(-100000, 5, image, false));
  EXPECT_TRUE(renderer.DrawImage(32, 0, image, false));
  EXPECT_TRUE(renderer.StretchImageF(1e30, 0, -1e30, 10, image, false));
  EXPECT_TRUE(renderer.StretchImage(0, 0, 0, 10, image, false));  // no width
  // Adding a size to these positions would overflow an int, and so would negating INT32_MIN.
  EXPECT_TRUE(renderer.DrawImageRegion(INT32_MAX, INT32_MIN, 2, 2, INT32_MAX, INT32_MAX, image, false));
  EXPECT_TRUE(renderer.DrawImageRegion(-5, -5, INT32_MIN, INT32_MIN, 4, 4, image, false));
  EXPECT_TRUE(renderer.DrawWithRule(INT32_MAX, INT32_MAX, image, image, 0, 64, false));
  EXPECT_TRUE(renderer.DrawImage(INT32_MAX, INT32_MIN, image, false));
  EXPECT_TRUE(renderer.DrawRotatedAbout(INT32_MAX, 0, 0, 0, 1e300, 1e300, 0.5, image, false));
  EXPECT_EQ(FirstDifference(before.View(), renderer.Screen()), "");
  EXPECT_FALSE(renderer.DrawImage(0, 0, 999, false));
}

TEST_F(DrawTest, WithoutTransparencyTheAlphaChannelIsIgnored) {
  FrameBuffer f(2, 1, 0);
  f.pixels = {0x00000000, 0x80402010};
  const int image = renderer.AddImagePixels(f.View(), true);
  renderer.DrawImage(0, 0, image, false);
  EXPECT_EQ(Hex(At(0, 0)), "FF000000");
  // The stored colour is taken as it is, 402010, not divided by its alpha of 80; only the alpha
  // becomes FF.
  EXPECT_EQ(Hex(At(1, 0)), "FF402010");
  // White, so that a pixel left alone can be told from one drawn black.
  renderer.PixelsOf(Renderer::kScreen).At(0, 0) = 0xFFFFFFFF;
  renderer.DrawImage(0, 0, image, true);  // the transparent pixel leaves the screen alone
  EXPECT_EQ(Hex(At(0, 0)), "FFFFFFFF");
}

TEST_F(DrawTest, DrawingAnImageOntoItselfReadsTheOldPixels) {
  const int image = Numbered(8, 1);
  // The view shares the pixels of columns 0 to 5 of the image. A plain left-to-right copy would
  // fail here: column 4 needs old column 2, which by then holds column 0.
  const int left = renderer.DeriveImage(image, 0, 0, 6, 1);
  ASSERT_TRUE(renderer.SetDrawTarget(image));
  renderer.DrawImage(2, 0, left, false);  // shift right by 2 within the same pixels
  const Surface s = renderer.PixelsOf(image);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(Hex(s.At(x, 0)), Hex(0xFF000000u | (x - 2) << 8)) << x;
}

// The screen drawn onto itself a pixel right and down, whole and as a
// region: every row reads the row above as it was, not as the draw left it.
TEST_F(DrawTest, DrawingTheScreenOntoAnOverlappingPlaceOfItselfReadsTheOldScreen) {
  for (const bool region : {false, true}) {
    SCOPED_TRACE(region ? "a region" : "the whole screen");
    // Filled again on each pass, since the pass before has shifted the screen.
    Surface screen = renderer.PixelsOf(Renderer::kScreen);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) screen.At(x, y) = 0xFF000000u | x << 8 | y;
    if (region) {
      // 31 x 23 is what remains of the screen after moving it by one, so both branches must give
      // the same picture.
      renderer.DrawImageRegion(1, 1, 0, 0, 31, 23, Renderer::kScreen, false);
    } else {
      renderer.DrawImage(1, 1, Renderer::kScreen, false);
    }
    for (int y = 1; y < 24; ++y)
      for (int x = 1; x < 32; ++x)
        ASSERT_EQ(Hex(At(x, y)), Hex(0xFF000000u | (x - 1) << 8 | (y - 1))) << x << ',' << y;
    EXPECT_EQ(Hex(At(5, 0)), Hex(0xFF000500u)) << "the row above the draw is left alone";
  }
}

TEST_F(DrawTest, OpacityZeroChangesNothingButModeNoneIgnoresOpacity) {
  const int image = Numbered(2, 2);
  renderer.SetBlendMode(1, 0);
  renderer.DrawImage(0, 0, image, true);
  EXPECT_EQ(Hex(At(1, 1)), "FF000000");
  // Mode 0 draws in full even with an opacity of 0, so the image's own pixel (1, 1) appears.
  renderer.SetBlendMode(0, 0);
  renderer.DrawImage(0, 0, image, true);
  EXPECT_EQ(Hex(At(1, 1)), "FF000101");
}

TEST_F(DrawTest, BlendModeNumbersAreTheGamesAndBrightnessClamps) {
  // The accepted numbers have a gap from 5 to 9, so a plain range check would not do.
  for (int mode : {0, 1, 2, 3, 4, 10, 11}) EXPECT_TRUE(renderer.SetBlendMode(mode, 255)) << mode;
  for (int mode : {-1, 5, 9, 12}) EXPECT_FALSE(renderer.SetBlendMode(mode, 255)) << mode;
  renderer.SetBlendMode(1, 400);
  EXPECT_EQ(renderer.State().opacity, 255);
  renderer.SetDrawBrightness(-20, 300, 7);
  EXPECT_EQ(renderer.State().red, 0);
  EXPECT_EQ(renderer.State().green, 255);
  EXPECT_EQ(renderer.State().blue, 7);
  EXPECT_TRUE(renderer.SetSampling(2));
  EXPECT_EQ(renderer.State().sampling, Sampling::Bilinear);
  EXPECT_FALSE(renderer.SetSampling(3));
}

TEST_F(DrawTest, ImagesWithoutAlphaStayOpaqueUnderEveryMode) {
  const int target = renderer.MakeImage(4, 4, false);
  FrameBuffer translucent(4, 4, 0x40102030);
  const int image = renderer.AddImagePixels(translucent.View(), true);
  renderer.SetDrawTarget(target);
  // Nothing is cleared between modes: each starts from what the last one left, and a lost alpha
  // could carry on to the check at the end.
  for (int mode : {0, 1, 2, 3, 4, 10, 11}) {
    renderer.SetBlendMode(mode, 200);
    renderer.DrawImage(0, 0, image, true);
    renderer.DrawImage(1, 1, image, false);
    // The three draws cover blending, drawing without transparency, and stretching.
    renderer.StretchImage(0, 0, 3, 3, image, true);
  }
  const Surface s = renderer.PixelsOf(target);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, y) >> 24, 0xFFu) << x << "," << y;
}

}  // namespace
}  // namespace platform
