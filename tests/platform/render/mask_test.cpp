// The mask screen, mask images and mask use.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "golden.h"
#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::FirstDifference;
using render_testing::Hex;

// A greyscale PNG, w x h, from grey levels given row by row.
Bytes GreyPng(int w, int h, const std::vector<uint8_t>& grey) {
  render_testing::PngLayout layout;
  // In PNG, colour type 0 is greyscale, one sample per pixel, so `grey` goes in as it stands and
  // must hold w * h values.
  layout.width = w, layout.height = h, layout.colourType = 0;
  layout.samples = grey;
  return render_testing::EncodePng(layout);
}

// The registry is declared before the renderer because members are built in order and the renderer
// is constructed from it. Being destroyed in reverse order, the renderer goes first.
struct MaskTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 16, 12};
  const uint32_t red = Renderer::Colour(255, 0, 0);

  // Counts the pixels that differ from opaque black, the colour an undrawn screen has. The loop
  // bounds repeat the 16 x 12 given to the renderer and must change with it.
  int LitCount() const {
    int n = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) n += renderer.Screen().At(x, y) != 0xFF000000u;
    return n;
  }
};

TEST_F(MaskTest, ABlockingMaskStopsEveryKindOfDraw) {
  // White here and red in the shapes: neither is black, so a pixel that slips past the mask shows
  // up in LitCount.
  const FrameBuffer white(4, 4, 0xFFFFFFFF);
  const int image = renderer.AddImagePixels(white.View(), false);
  renderer.CreateMaskScreen();
  // A cell of 1 blocks drawing and a cell of 0 lets it through, so this closes the whole screen.
  ASSERT_TRUE(renderer.FillMaskScreen(1));
  renderer.SetMaskUse(true);
  renderer.SetBlendMode(1, 255);
  const std::vector<std::function<void()>> draws = {
      [&] { renderer.DrawImage(1, 1, image, true); },
      [&] { renderer.StretchImage(0, 0, 16, 12, image, true); },
      [&] { renderer.DrawRotated(8, 6, 2.0, 0.7, image, true); },
      [&] { renderer.DrawFourCorners(0, 0, 15, 1, 14, 11, 1, 10, image, true); },
      [&] { renderer.DrawTiled(0, 0, 16, 12, 0, 0, 1, 0, image, true); },
      [&] { renderer.DrawWithRule(0, 0, image, image, 0, 64, true); },
      [&] { renderer.DrawBox(0, 0, 16, 12, red, true); },
      [&] { renderer.DrawLine(0, 0, 15, 11, red, 3); },
      [&] { renderer.DrawOval(8, 6, 5, 4, red, true); },
      [&] { renderer.DrawTriangle(0, 0, 15, 0, 7, 11, red, true); },
  };
  // The draws share one screen with no clearing between them, so pixels leaked by one draw can be
  // counted again after the next. The lowest index reported is the one to look at.
  for (size_t i = 0; i < draws.size(); ++i) {
    draws[i]();
    EXPECT_EQ(LitCount(), 0) << "draw " << i;
  }
  renderer.SetMaskUse(false);  // mask use off: the mask is not consulted
  // The control: the same box now fills all 192 pixels, so the zeros above came from the mask and
  // not from a box that draws nothing.
  renderer.DrawBox(0, 0, 16, 12, red, true);
  EXPECT_EQ(LitCount(), 16 * 12);
}

TEST_F(MaskTest, MaskUseWithoutAMaskScreenChangesNothing) {
  renderer.SetMaskUse(true);
  renderer.DrawBox(0, 0, 4, 4, red, true);
  EXPECT_EQ(LitCount(), 16);
  // Filling reports failure while there is no mask screen, so a true result elsewhere also shows
  // that one exists.
  EXPECT_FALSE(renderer.FillMaskScreen(1));
}

TEST_F(MaskTest, MaskImagesLetDrawingThroughWhereWhiteOrWhereBlack) {
  // 4 x 2: left half white, right half black.
  const int mask = renderer.LoadMask(GreyPng(4, 2, {255, 255, 0, 0, 255, 255, 0, 0}));
  ASSERT_GT(mask, 0);
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.MaskSize(mask, w, h));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  // The 4 x 2 mask lands on columns 2 to 5 and rows 3 to 4. Its white half opens columns 2 and 3,
  // its black half leaves 4 and 5 blocked, and cells outside it keep the 1 they were filled with.
  ASSERT_TRUE(renderer.DrawMask(2, 3, mask, 0));  // white passes
  EXPECT_EQ(renderer.MaskScreenAt(2, 3), 0);
  EXPECT_EQ(renderer.MaskScreenAt(4, 3), 1);
  EXPECT_EQ(renderer.MaskScreenAt(0, 0), 1);
  renderer.SetMaskUse(true);
  renderer.DrawBox(0, 0, 16, 12, red, true);
  // Two open columns by two open rows: 4 pixels of the full-screen box get through.
  EXPECT_EQ(LitCount(), 4);
  EXPECT_EQ(Hex(renderer.Screen().At(3, 4)), "FFFF0000");

  renderer.SetMaskUse(false);
  renderer.Clear();
  ASSERT_TRUE(renderer.DrawMask(2, 3, mask, 1));  // black passes: the other half
  // This cell was open after the first draw. In mode 1 white blocks, so it has to read 1 now.
  EXPECT_EQ(renderer.MaskScreenAt(2, 3), 1);
  EXPECT_EQ(renderer.MaskScreenAt(5, 4), 0);
  // Modes other than 0 and 1 are refused, and so is a handle that names no mask.
  EXPECT_FALSE(renderer.DrawMask(2, 3, mask, 2));
  EXPECT_FALSE(renderer.DrawMask(2, 3, 999, 0));
}

// A coloured mask image is judged by each pixel's luminance (red, green and
// blue weighed 77, 151 and 28 of 256): white where it reaches half. Orange
// and azure, one the other's red and blue swapped, fall on either side.
TEST_F(MaskTest, AColouredMaskIsJudgedByTheLuminanceOfEachPixel) {
  // The two greens sit on either side of the threshold and also pin the rounding. 217 * 151 =
  // 32767, which over 256 is just under 128: rounded to nearest it is 128 and white, cut off it
  // would be 127 and black. 216 * 151 = 32616 gives 127 when rounded too.
  const struct {
    const char* name;
    uint8_t red, green, blue;
    bool white;  // the luminance, of 255, is at least 128
  } pixels[] = {
      {"orange (136)", 255, 100, 0, true},   {"azure (87)", 0, 100, 255, false},
      {"green (127)", 0, 216, 0, false},     {"green (128)", 0, 217, 0, true},
      {"yellow (227)", 255, 255, 0, true},   {"magenta (105)", 255, 0, 255, false},
      {"dark orange (107)", 180, 90, 0, false},
  };
  const int count = static_cast<int>(std::size(pixels));
  render_testing::PngLayout layout;
  // Colour type 2 is PNG's truecolour, three samples per pixel. With the single row drawn at (0,
  // 0), case x lands in mask screen column x, so there can be at most 16 cases.
  layout.width = count, layout.height = 1, layout.colourType = 2;
  for (const auto& pixel : pixels) layout.samples.insert(layout.samples.end(), {pixel.red, pixel.green, pixel.blue});
  const int mask = renderer.LoadMask(render_testing::EncodePng(layout));
  ASSERT_GT(mask, 0);
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  ASSERT_TRUE(renderer.DrawMask(0, 0, mask, 0));  // white lets drawing through
  for (int x = 0; x < count; ++x) EXPECT_EQ(renderer.MaskScreenAt(x, 0), pixels[x].white ? 0 : 1) << pixels[x].name;
}

TEST_F(MaskTest, MaskDrawsAreClippedToTheScreen) {
  const int mask = renderer.LoadMask(GreyPng(3, 3, std::vector<uint8_t>(9, 255)));
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  // Only the mask's last pixel, its (2, 2), falls on the screen, at (0, 0); the neighbour at (1,
  // 0) must stay blocked.
  EXPECT_TRUE(renderer.DrawMask(-2, -2, mask, 0));
  EXPECT_EQ(renderer.MaskScreenAt(0, 0), 0);
  EXPECT_EQ(renderer.MaskScreenAt(1, 0), 1);
  EXPECT_TRUE(renderer.DrawMask(15, 11, mask, 0));
  EXPECT_EQ(renderer.MaskScreenAt(15, 11), 0);
  // A mask wholly off the screen still counts as drawn: clipping everything away is no failure.
  EXPECT_TRUE(renderer.DrawMask(-9998, 500, mask, 0));
}

TEST_F(MaskTest, MaskHandlesAreKitHandles) {
  const int a = renderer.LoadMask(GreyPng(1, 1, {0}));
  const int b = renderer.LoadMask(GreyPng(1, 1, {255}));
  // Bytes that are no image give -1 and add nothing to the count, which stays at the two masks
  // loaded before.
  EXPECT_EQ(renderer.LoadMask(Bytes{1, 2}), -1);
  EXPECT_EQ(renderer.MaskCount(), 2u);
  // Masks can go by either route: released through the registry, the renderer's count drops, and
  // released by the renderer, the registry no longer knows the handle.
  EXPECT_TRUE(handles.Release(a));
  EXPECT_EQ(renderer.MaskCount(), 1u);
  renderer.ReleaseAllMasks();
  EXPECT_EQ(renderer.MaskCount(), 0u);
  EXPECT_EQ(handles.OwnerOf(b), nullptr);
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  renderer.DeleteMaskScreen();
  renderer.SetMaskUse(true);
  renderer.DrawBox(0, 0, 2, 2, red, true);  // the deleted mask screen blocks nothing
  EXPECT_EQ(LitCount(), 4);
}

TEST(MaskGolden, PicturesThroughBothMaskModes) {
  HandleRegistry handles;
  Renderer renderer(handles, 96, 64);
  const int bg = renderer.AddImagePixels(render_testing::GoldenBackground(96, 64).View(), false);
  const int sprite = renderer.AddImagePixels(render_testing::GoldenSprite(40, 30).View(), true);
  std::vector<uint8_t> rings(48 * 48);
  // Rings about (24, 24): the squared distance is cut into bands of 60, even bands black and odd
  // ones white. The centre gives 0 / 60 = 0, black; (32, 24) gives 64 / 60 = 1, white.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) rings[y * 48 + x] = ((x - 24) * (x - 24) + (y - 24) * (y - 24)) / 60 % 2 ? 255 : 0;
  const int mask = renderer.LoadMask(GreyPng(48, 48, rings));
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  // The two draws sit side by side across all 96 columns in opposite modes, so the right half
  // opens just where the left half blocks. Rows 0 to 7 and 56 to 63 are covered by neither and
  // stay blocked.
  renderer.DrawMask(0, 8, mask, 0);
  renderer.DrawMask(48, 8, mask, 1);
  renderer.SetMaskUse(true);
  renderer.DrawImage(0, 0, bg, false);
  // Set after the background is drawn, so the picture holds one draw made before the blend mode
  // changes and one made after, both through the same mask.
  renderer.SetBlendMode(1, 255);
  renderer.StretchImage(4, 4, 92, 60, sprite, true);
  renderer.SetMaskUse(false);
  EXPECT_TRUE(render_testing::MatchesGolden("mask_modes", renderer.Screen()));
}

}  // namespace
}  // namespace platform
