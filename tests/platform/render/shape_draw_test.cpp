// Boxes, lines, ovals and triangles: exact pixels, clipping and a golden scene.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;

// Draws shapes on a small black screen and checks which pixels changed, mostly by counting them
// and then probing the edges. The count catches pixels too many or too few, and the probes show
// that they are in the right place. Far corners and end points are left out of boxes and lines,
// while an oval reaches its full radius on both sides. Shapes far larger than the screen must be
// clipped to it, and a last scene compares blended and tinted shapes with a stored image.
struct ShapeTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 24};
  const uint32_t white = Renderer::Colour(255, 255, 255);

  // Compares with opaque black, the cleared screen, so a shape drawn in black would not count as
  // lit.
  bool Lit(int x, int y) const { return renderer.Screen().At(x, y) != 0xFF000000u; }
  int CountLit() const {
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) n += Lit(x, y);
    return n;
  }
};

TEST_F(ShapeTest, ColourPacksAndClamps) {
  EXPECT_EQ(Hex(Renderer::Colour(1, 2, 3)), "00010203");
  // Each channel is clamped on its own, 300 to 255 and -5 to 0, so neither spills into its
  // neighbour.
  EXPECT_EQ(Hex(Renderer::Colour(300, -5, 255)), "00FF00FF");
}

TEST_F(ShapeTest, BoxesExcludeTheirFarCornerInAnyOrder) {
  // The corners are given far one first. The box covers columns 4 to 9 and rows 2 to 7, 6 x 6 = 36
  // pixels.
  renderer.DrawBox(10, 8, 4, 2, Renderer::Colour(10, 20, 30), true);
  EXPECT_EQ(CountLit(), 36);
  EXPECT_EQ(Hex(renderer.Screen().At(4, 2)), "FF0A141E");
  EXPECT_TRUE(Lit(9, 7));
  EXPECT_FALSE(Lit(10, 7));
  renderer.Clear();
  renderer.DrawBox(4, 2, 10, 8, white, false);
  // 36 pixels less the 4 x 4 inside leaves 20.
  EXPECT_EQ(CountLit(), 20);  // the border of a 6 x 6 box
  EXPECT_FALSE(Lit(6, 5));
}

TEST_F(ShapeTest, LinesLeaveOutTheirEndPoint) {
  renderer.DrawLine(2, 3, 8, 3, white);
  EXPECT_EQ(CountLit(), 6);
  EXPECT_TRUE(Lit(2, 3));
  EXPECT_FALSE(Lit(8, 3));
  renderer.Clear();
  renderer.DrawLine(9, 9, 4, 4, white);  // diagonal, drawn backwards
  // Five pixels, and the loop below finds them at 5 to 9, so (4, 4), the end point, is not lit.
  // The end given second is the one left out, whichever way the line runs.
  EXPECT_EQ(CountLit(), 5);
  for (int i = 5; i <= 9; ++i) EXPECT_TRUE(Lit(i, i)) << i;
}

TEST_F(ShapeTest, ThickLinesAreCentredRectangles) {
  renderer.DrawLine(4, 10, 20, 10, white, 4);
  // Columns 4 to 19, as the end is left out, by rows 8 to 11: two above the line's own row, that
  // row and one below.
  EXPECT_EQ(CountLit(), 16 * 4);
  EXPECT_TRUE(Lit(4, 8));
  EXPECT_TRUE(Lit(19, 11));
  EXPECT_FALSE(Lit(4, 12));
  // One from end to end of the coordinate range: its length is taken
  // without overflow.
  renderer.Clear();
  renderer.DrawLine(INT32_MIN, 10, INT32_MAX, 10, white, 4);
  EXPECT_EQ(CountLit(), 32 * 4);
  EXPECT_TRUE(Lit(0, 8));
  EXPECT_TRUE(Lit(31, 11));
}

TEST_F(ShapeTest, OvalsAreSymmetricAndOutlinesAreRings) {
  renderer.DrawOval(15, 11, 6, 4, white, true);
  const int filled = CountLit();
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      // The mirror through the centre (15, 11): twice the centre less the pixel.
      const int mx = 30 - x, my = 22 - y;
      // Column 31 and row 23 mirror to -1, off the screen, so they have no partner to compare
      // with.
      if (mx >= 0 && mx < 32 && my >= 0 && my < 24) {
        ASSERT_EQ(Lit(x, y), Lit(mx, my)) << x << "," << y;
      }
    }
  // From the centre, 15 - 6 = 9 and 15 + 6 = 21 are both lit, and so is 11 - 4 = 7 upwards. The
  // next pixel out is not.
  EXPECT_TRUE(Lit(9, 11));
  EXPECT_TRUE(Lit(21, 11));
  EXPECT_FALSE(Lit(22, 11));
  EXPECT_TRUE(Lit(15, 7));
  EXPECT_FALSE(Lit(15, 6));
  renderer.Clear();
  renderer.DrawOval(15, 11, 6, 4, white, false);
  EXPECT_LT(CountLit(), filled);
  EXPECT_FALSE(Lit(15, 11));
  EXPECT_TRUE(Lit(9, 11));
}

TEST_F(ShapeTest, TrianglesSharingAnEdgeNeitherOverlapNorLeaveAGap) {
  // The check needs a mode in which a second draw over a pixel changes it. With the faint colour
  // 1, 1, 1, a pixel on the shared edge drawn by both triangles would no longer read 010101.
  renderer.SetBlendMode(2, 255);
  const uint32_t one = Renderer::Colour(1, 1, 1);
  renderer.DrawTriangle(2, 2, 28, 5, 6, 20, one, true);
  renderer.DrawTriangle(28, 5, 25, 22, 6, 20, one, true);
  for (int y = 0; y < 24; ++y) {
    // The two triangles form a four-sided shape without dents, so each row holds at most one
    // unbroken run. A lit pixel after the run has ended means a gap along the shared edge.
    bool seen = false, ended = false;
    for (int x = 0; x < 32; ++x) {
      const uint32_t p = renderer.Screen().At(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == 0 || p == 0x010101) << "pixel drawn twice at " << x << "," << y;
      if (p) {
        ASSERT_FALSE(ended) << "gap on row " << y;
        seen = true;
      } else if (seen) {
        ended = true;
      }
    }
  }
}

TEST_F(ShapeTest, HugeAndDegenerateShapesAreCheap) {
  renderer.DrawLine(-1000000000, 5, 1000000000, 5, white);
  // Two thousand million pixels long, of which 32 are on the screen. Walking the line pixel by
  // pixel would make the test crawl.
  EXPECT_EQ(CountLit(), 32);
  renderer.Clear();
  renderer.DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, white);  // the diagonal, end to end
  // The diagonal leaves by the bottom edge, so the height of 24 limits it, not the width.
  EXPECT_EQ(CountLit(), 24);
  for (int i = 0; i < 24; ++i) EXPECT_TRUE(Lit(i, i)) << i;
  renderer.Clear();
  renderer.DrawBox(-2000000000, -2000000000, 2000000000, 2000000000, white, false);
  EXPECT_EQ(CountLit(), 0);  // its border is far outside
  // A negative radius, three corners in one line and a line that ends where it starts must each
  // draw nothing. One count after all three is enough, as the screen was still black before them.
  renderer.DrawOval(5, 5, -1, 3, white, true);
  renderer.DrawTriangle(1, 1, 5, 5, 9, 9, white, true);  // no area
  renderer.DrawLine(3, 3, 3, 3, white);
  EXPECT_EQ(CountLit(), 0);
  // The radius squared is 10 to the 16th, far past 32 bits. The whole screen lies inside the oval.
  renderer.DrawOval(16, 12, 100000000, 100000000, white, true);
  EXPECT_EQ(CountLit(), 32 * 24);
}

TEST(ShapeGolden, ShapesBlendedAndTinted) {
  HandleRegistry handles;
  Renderer renderer(handles, 96, 64);
  const int bg = renderer.AddImagePixels(render_testing::GoldenBackground(96, 64).View(), false);
  renderer.DrawImage(0, 0, bg, false);
  const uint32_t white = Renderer::Colour(255, 255, 255);
  renderer.DrawBox(4, 4, 30, 20, Renderer::Colour(250, 200, 0), true);
  renderer.DrawBox(34, 4, 60, 20, Renderer::Colour(0, 0, 0), false);
  renderer.SetBlendMode(1, 140);
  // The tint stays on for all that is drawn until it is set back, so it colours both ovals and the
  // filled triangle.
  renderer.SetDrawBrightness(80, 255, 160);  // tints white like a picture's colour
  renderer.DrawOval(78, 14, 14, 9, white, true);
  renderer.DrawOval(20, 42, 15, 12, white, false, 3);
  renderer.SetBlendMode(3, 200);
  renderer.DrawTriangle(40, 60, 60, 26, 80, 60, white, true);
  // Mode and tint are both set back here, so the outline and the two lines below come out in their
  // own colours.
  renderer.SetBlendMode(0, 255);
  renderer.SetDrawBrightness(255, 255, 255);
  renderer.DrawTriangle(84, 30, 94, 60, 70, 50, Renderer::Colour(255, 0, 0), false);
  renderer.DrawLine(2, 62, 60, 24, Renderer::Colour(0, 255, 255), 1);
  renderer.DrawLine(6, 30, 40, 34, Renderer::Colour(255, 0, 255), 5);
  EXPECT_TRUE(render_testing::MatchesGolden("shapes", renderer.Screen()));
}

}  // namespace
}  // namespace platform
