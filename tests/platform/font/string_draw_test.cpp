// Strings drawn onto the renderer's images: where the ink lands, the outline
// under the glyph, monochrome against antialiased coverage, the draw state
// (blend, brightness, mask) applied to text, and scaled and turned text.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

// Draws text onto a 200 by 80 screen or an off-screen image and judges it by the pixels left
// behind. InkOf boils a frame down to the bounding box and number of pixels that differ from the
// background, and the tests check these against the text position or against a second draw. The
// renderer keeps what was drawn, so a test that compares two draws clears it in between. Colours
// are passed to the draw calls without alpha but read back opaque, which is why kBlack has its top
// byte set and kRed needs it added before a comparison.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFF0000u, kBlue = 0x0000FFu;

struct Ink {
  PixelRect area;
  int count = 0;
};

// Pixels that differ from the background colour.
Ink InkOf(const FrameView& frame, uint32_t background = kBlack) {
  Ink ink;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.At(x, y) == background) continue;
      // Right and bottom are exclusive: a pixel at (12, 20) adds the box 12, 20, 13, 21, which is
      // one wide and one high. The empty starting box must not count in the union, or it would
      // stretch every area.
      ink.area = ink.area.Union({x, y, x + 1, y + 1});
      ++ink.count;
    }
  }
  return ink;
}

struct StringDrawTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 200, 80};
  FontSystem fonts{handles};

  // The default face is a Japanese one whose full-width characters are as wide as the font size,
  // and the limits in the tests build on that.
  int Make(FontType type, int size = 24, int outline = 0, const char* face = "IPAGothic") {
    FontSpec spec;
    spec.face = face;
    spec.size = size;
    spec.type = type;
    spec.outlineWidth = outline;
    return fonts.CreateFont(spec);
  }
  // A copy is needed because the next Clear or draw changes the screen.
  FrameBuffer Shot() const { return FrameBuffer::CopyOf(renderer.Screen()); }
};

TEST_F(StringDrawTest, TextLandsInItsLineBelowAndRightOfThePosition) {
  const int font = Make(FontType::Antialiased);
  ASSERT_TRUE(fonts.DrawString(renderer, 10, 20, "漢字", kRed, font));
  const Ink ink = InkOf(renderer.Screen());
  // An empty draw could slip through the limits below, so there has to be real ink first.
  ASSERT_GT(ink.count, 50);
  EXPECT_GE(ink.area.left, 10);
  // Two full-width characters of size 24 take 48 pixels, so the exclusive right edge may reach 58
  // at most.
  EXPECT_LE(ink.area.right, 10 + 48);
  EXPECT_GE(ink.area.top, 20);
  EXPECT_LE(ink.area.bottom, 20 + 24);
  // Solid strokes take the colour exactly.
  EXPECT_TRUE([&] {
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x)
        if (renderer.Screen().At(x, y) == (0xFF000000u | kRed)) return true;
    return false;
  }());
}

TEST_F(StringDrawTest, PlainTypesAreMonochromeAndAntialiasedTypesAreNot) {
  auto colours = [this](FontType type) {
    // Colours left by the previous type would otherwise end up in this set.
    renderer.Clear();
    fonts.DrawString(renderer, 4, 4, "漢字あA", 0xFFFFFFu, Make(type));
    std::set<uint32_t> seen;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) seen.insert(renderer.Screen().At(x, y));
    return seen;
  };
  // Exactly background and text colour: a single partly covered pixel would add a grey and break
  // the equality.
  EXPECT_EQ(colours(FontType::Plain), (std::set<uint32_t>{kBlack, 0xFFFFFFFFu}));
  EXPECT_GT(colours(FontType::Antialiased).size(), 10u);
}

TEST_F(StringDrawTest, TheOutlineSurroundsTheGlyphAndLiesUnderIt) {
  const int font = Make(FontType::AntialiasedOutlined, 24, 2);
  fonts.DrawString(renderer, 10, 10, "口", kRed, font, kBlue);
  const FrameView frame = renderer.Screen();
  const Ink all = InkOf(frame);
  int red = 0, blue = 0;
  for (int y = all.area.top; y < all.area.bottom; ++y)
    for (int x = all.area.left; x < all.area.right; ++x) {
      // Only exact matches count, so blended pixels between glyph, outline and background add to
      // neither number.
      if (frame.At(x, y) == (0xFF000000u | kRed)) ++red;
      if (frame.At(x, y) == (0xFF000000u | kBlue)) ++blue;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
  // The outer edge is outline colour on every side: the first and last inked
  // pixel of every row and every column leans to blue.
  auto blueish = [](uint32_t p) { return (p & 0xFF) > ((p >> 16) & 0xFF); };
  for (int y = all.area.top; y < all.area.bottom; ++y) {
    int first = -1, last = -1;
    for (int x = all.area.left; x < all.area.right; ++x) {
      if (frame.At(x, y) == kBlack) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    EXPECT_TRUE(blueish(frame.At(first, y))) << first << "," << y;
    EXPECT_TRUE(blueish(frame.At(last, y))) << last << "," << y;
  }
  // The rows above test only the left and right sides, so the columns are walked as well for top
  // and bottom.
  for (int x = all.area.left; x < all.area.right; ++x) {
    int first = -1, last = -1;
    for (int y = all.area.top; y < all.area.bottom; ++y) {
      if (frame.At(x, y) == kBlack) continue;
      if (first < 0) first = y;
      last = y;
    }
    if (first < 0) continue;
    EXPECT_TRUE(blueish(frame.At(x, first))) << x << "," << first;
    EXPECT_TRUE(blueish(frame.At(x, last))) << x << "," << last;
  }
  // Outlined text starts at the position too: the outline, not the glyph, touches it.
  EXPECT_GE(all.area.left, 10);
  EXPECT_GE(all.area.top, 10);
}

TEST_F(StringDrawTest, TheDrawStateAppliesToText) {
  const int font = Make(FontType::Plain);
  renderer.SetBlendMode(1, 128);
  fonts.DrawString(renderer, 0, 0, "■", 0xFFFFFFu, font);
  // Opacity goes back to full so that the second square shows the effect of brightness alone.
  renderer.SetBlendMode(0, 255);
  renderer.SetDrawBrightness(255, 0, 0);
  fonts.DrawString(renderer, 40, 0, "■", 0xFFFFFFu, font);
  renderer.SetDrawBrightness(255, 255, 255);
  const FrameView frame = renderer.Screen();
  const Ink half = InkOf(frame);
  // Half opacity gives grey; the brightness keeps only red.
  bool sawGrey = false, sawRed = false;
  // Columns 12 and 52 run through the middle of the 24 wide squares drawn from 0 and 40. White at
  // 128 of 255 over black gives 128, which is 0x80 in each channel.
  for (int y = 0; y < 40; ++y) {
    sawGrey = sawGrey || frame.At(12, y) == 0xFF808080u;
    sawRed = sawRed || frame.At(52, y) == 0xFFFF0000u;
  }
  EXPECT_TRUE(sawGrey);
  EXPECT_TRUE(sawRed);
  EXPECT_GT(half.count, 100);
}

TEST_F(StringDrawTest, TheMaskScreenBlocksText) {
  const int font = Make(FontType::Plain);
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  renderer.SetMaskUse(true);
  fonts.DrawString(renderer, 0, 0, "■■", 0xFFFFFFu, font);
  EXPECT_EQ(InkOf(renderer.Screen()).count, 0);
  renderer.SetMaskUse(false);
  // The same draw with the mask off shows that the mask, and not the text or font, left the screen
  // empty.
  fonts.DrawString(renderer, 0, 0, "■■", 0xFFFFFFu, font);
  EXPECT_GT(InkOf(renderer.Screen()).count, 100);
}

TEST_F(StringDrawTest, TextDrawsIntoOffScreenImagesAndClipsAtTheirEdges) {
  const int image = renderer.MakeImage(30, 20, true);
  ASSERT_TRUE(renderer.SetDrawTarget(image));
  // Four characters of size 24 from x -10 reach to about 86 on an image 30 wide, so the text
  // crosses the left, top and right edges.
  EXPECT_TRUE(fonts.DrawString(renderer, -10, -8, "漢字漢字", 0xFFFFFFu, Make(FontType::AntialiasedOutlined, 24, 3)));
  renderer.SetDrawTarget(Renderer::kScreen);
  // The background is given as 0 here instead of the screen's opaque black.
  EXPECT_GT(InkOf(renderer.PixelsOf(image).View(), 0).count, 50);
}

TEST_F(StringDrawTest, ScaleOneAndTurnZeroMatchThePlainDraw) {
  const int font = Make(FontType::AntialiasedOutlined, 20, 1);
  fonts.DrawString(renderer, 7, 9, "Aあ漢", 0xFFFF00u, font, 0x102030u);
  const FrameBuffer plain = Shot();
  renderer.Clear();
  fonts.DrawStringScaled(renderer, 7, 9, 1.0, 1.0, "Aあ漢", 0xFFFF00u, font, 0x102030u);
  // Equality of every pixel leaves no room for smoothing or a shift by a fraction of a pixel in
  // the scaled path.
  EXPECT_EQ(Shot().pixels, plain.pixels);
  renderer.Clear();
  fonts.DrawStringRotated(renderer, 7, 9, 0, 0, 1.0, 1.0, 0.0, "Aあ漢", 0xFFFF00u, font, 0x102030u);
  EXPECT_EQ(Shot().pixels, plain.pixels);
}

TEST_F(StringDrawTest, ScaledTextCoversTheScaledArea) {
  const int font = Make(FontType::Plain, 16);
  fonts.DrawString(renderer, 0, 0, "■■", 0xFFFFFFu, font);
  const Ink plain = InkOf(renderer.Screen());
  renderer.Clear();
  fonts.DrawStringScaled(renderer, 0, 0, 2.0, 3.0, "■■", 0xFFFFFFu, font);
  const Ink scaled = InkOf(renderer.Screen());
  // Plain multiplication works only because both lines start at (0, 0): ink from 1 to 31 becomes 2
  // to 62 at double width. From another position the offset would have to be taken off first.
  EXPECT_EQ(scaled.area.left, plain.area.left * 2);
  EXPECT_EQ(scaled.area.width(), plain.area.width() * 2);
  EXPECT_EQ(scaled.area.top, plain.area.top * 3);
  EXPECT_EQ(scaled.area.height(), plain.area.height() * 3);
}

TEST_F(StringDrawTest, TextTurnedHalfWayAboutItsPivotIsMirroredThroughIt) {
  const int font = Make(FontType::Plain, 16);
  fonts.DrawString(renderer, 100, 40, "■□", 0xFFFFFFu, font);
  const Ink plain = InkOf(renderer.Screen());
  renderer.Clear();
  // The line's top-left corner stays at (100, 40); the text turns about it.
  fonts.DrawStringRotated(renderer, 100, 40, 0, 0, 1.0, 1.0, M_PI, "■□", 0xFFFFFFu, font);
  const Ink turned = InkOf(renderer.Screen());
  // A half turn about (100, 40) sends x to 200 - x and y to 80 - y, so the left edge becomes the
  // right one: 101 turns into 99. One pixel is allowed for rounding.
  EXPECT_NEAR(turned.area.right, 200 - plain.area.left, 1);
  EXPECT_NEAR(turned.area.bottom, 80 - plain.area.top, 1);
  // The number of inked pixels may differ by a twentieth, so 200 pixels allow 10 more or fewer.
  EXPECT_NEAR(turned.count, plain.count, plain.count / 20);
}

TEST_F(StringDrawTest, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  // DejaVu Sans has no kanji and no Hangul.
  const int font = Make(FontType::Antialiased, 24, 0, "DejaVu Sans");
  // Two full-width characters of size 24 come to about 48, so the width passes 40 only if both are
  // measured, not just one.
  EXPECT_GT(fonts.StringWidth(font, "漢한"), 40);
  fonts.DrawString(renderer, 10, 10, "漢", 0xFFFFFFu, font);
  const Ink kanji = InkOf(renderer.Screen());
  // The same glyph as the face that covers every CJK script draws it.
  renderer.Clear();
  fonts.DrawString(renderer, 10, 10, "漢", 0xFFFFFFu, Make(FontType::Antialiased, 24, 0, "Noto Sans CJK JP"));
  const Ink noto = InkOf(renderer.Screen());
  // Number and box size are compared but not the position, since the two fonts may place the line
  // differently.
  EXPECT_EQ(kanji.count, noto.count);
  EXPECT_EQ(kanji.area.width(), noto.area.width());
  EXPECT_EQ(kanji.area.height(), noto.area.height());
}

TEST_F(StringDrawTest, UnknownHandlesAndEmptyTextDrawNothing) {
  EXPECT_FALSE(fonts.DrawString(renderer, 0, 0, "A", kRed, 12345));
  EXPECT_TRUE(fonts.DrawString(renderer, 0, 0, "", kRed, Make(FontType::Antialiased)));
  EXPECT_TRUE(fonts.DrawString(renderer, 0, 0, "   ", kRed, Make(FontType::Antialiased)));
  // Nothing is cleared between the three calls, so this one check covers them all.
  EXPECT_EQ(InkOf(renderer.Screen()).count, 0);
}

TEST_F(StringDrawTest, ReleasingEveryImageDoesNotBreakTheNextTextDraw) {
  const int font = Make(FontType::Antialiased);
  renderer.SetBlendMode(1, 100);
  fonts.DrawString(renderer, 0, 0, "漢", kRed, font);
  renderer.ReleaseAllImages();
  renderer.Clear();
  // The font handle from before the release is used again, so it has to outlive the images.
  EXPECT_TRUE(fonts.DrawString(renderer, 0, 0, "漢", kRed, font));
  EXPECT_GT(InkOf(renderer.Screen()).count, 20);
}

}  // namespace
}  // namespace platform
