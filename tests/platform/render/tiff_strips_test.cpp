// TIFF files of one strip and of many, deflated or plain, of every common
// layout, decode to the same image: the source pixels, with straight alpha
// premultiplied and premultiplied alpha kept as it is. The other layouts
// give what libtiff's reader of the whole image gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/image/premultiplied.h"
#include "platform/image/tiff_converted_read.h"
#include "test_tiffs.h"

namespace platform {
namespace {

using render_testing::TiffAlpha;
using render_testing::TiffLayout;

// Straight-alpha pixels with every alpha from fully transparent to opaque
// and colours that differ from row to row and column to column.
FrameBuffer Source(int width, int height) {
  FrameBuffer frame(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t alpha = static_cast<uint32_t>((x * 37 + y * 11) % 256);
      frame.pixels[static_cast<size_t>(y) * width + x] =
          alpha << 24 | static_cast<uint32_t>(x * 9 % 256) << 16 | static_cast<uint32_t>(y * 13 % 256) << 8 |
          static_cast<uint32_t>((x + y) * 5 % 256);
    }
  }
  return frame;
}

// What the decoder gives for `source` written as `layout` says.
FrameBuffer Expected(const FrameBuffer& source, const TiffLayout& layout) {
  FrameBuffer out = source;
  for (uint32_t& p : out.pixels) {
    if (layout.samples == 1) {
      p = 0xFF000000u | ((p >> 8) & 0xFF) * 0x010101u;
    } else if (layout.samples == 3) {
      p |= 0xFF000000u;
    } else if (layout.alpha == TiffAlpha::Straight) {
      p = Premultiply(p);
    }
  }
  return out;
}

struct LayoutCase {
  const char* name;
  TiffLayout layout;
};

// Columns stored right first (TOPRIGHT, or BOTRIGHT with the rows bottom
// first): drawn mirrored back, as the tag says.
TiffLayout MirroredLayout(bool bottomUp) {
  TiffLayout layout{4, TiffAlpha::Straight};
  layout.mirrored = true, layout.bottomUp = bottomUp;
  return layout;
}

class TiffStrips : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TiffStrips, OneStripAndManyStripsGiveTheSameImage) {
  const FrameBuffer source = Source(37, 50);
  const FrameBuffer expected = Expected(source, GetParam().layout);
  for (const int rowsPerStrip : {0, 16, 1}) {
    for (const bool deflate : {true, false}) {
      TiffLayout layout = GetParam().layout;
      layout.rowsPerStrip = rowsPerStrip, layout.deflate = deflate;
      const std::string what = "rows per strip " + std::to_string(rowsPerStrip) + (deflate ? ", deflated" : ", plain");
      std::string error;
      const auto image = DecodeImage(render_testing::EncodeTiff(source, layout), error);
      ASSERT_TRUE(image.has_value()) << what << ": " << error;
      EXPECT_EQ(image->hasAlpha, layout.samples == 4 && layout.alpha != TiffAlpha::None) << what;
      EXPECT_EQ(render_testing::FirstDifference(image->frame.View(), expected.View()), "") << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffStrips,
                         ::testing::Values(LayoutCase{"StraightAlpha", {4, TiffAlpha::Straight}},
                                           LayoutCase{"PremultipliedAlpha", {4, TiffAlpha::Premultiplied}},
                                           LayoutCase{"UnmarkedAlpha", {4, TiffAlpha::Unspecified}},
                                           LayoutCase{"Rgb", {3, TiffAlpha::None}},
                                           LayoutCase{"Grey", {1, TiffAlpha::None}},
                                           LayoutCase{"BottomUpRows", {4, TiffAlpha::Straight, 0, true, true}},
                                           LayoutCase{"MirroredRows", MirroredLayout(false)},
                                           LayoutCase{"MirroredBottomUpRows", MirroredLayout(true)}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// An image may have as many strips as rows however narrow it is: one pixel
// wide and 5,000 rows of one strip each, past the few thousand pieces any
// image may have, decodes.
TEST(TiffStripsOfATallImage, OneStripPerRowDecodes) {
  const FrameBuffer source = Source(1, 5000);
  TiffLayout layout{4, TiffAlpha::Straight};
  layout.rowsPerStrip = 1;
  std::string error;
  const auto image = DecodeImage(render_testing::EncodeTiff(source, layout), error);
  ASSERT_TRUE(image.has_value()) << error;
  EXPECT_EQ(render_testing::FirstDifference(image->frame.View(), Expected(source, layout).View()), "");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The layouts that libtiff's conversion routines turn into pixels are read a
// piece at a time: each gives what libtiff's reader of the whole image gives,
// pixel for pixel, whether its strips are read whole or a few rows at a time
// and whether it is in strips or in tiles.
struct ConvertedCase {
  const char* name;
  TiffLayout layout;
  int height = 50;
};

void PrintTo(const ConvertedCase& c, std::ostream* out) { *out << c.name; }

TiffLayout With(TiffLayout layout, void (*change)(TiffLayout&)) {
  change(layout);
  return layout;
}

std::vector<ConvertedCase> ConvertedCases() {
  using render_testing::TiffColour;
  const TiffLayout rgba{4, TiffAlpha::Straight};
  return {
      {"BottomUpRgba", With(rgba, [](TiffLayout& l) { l.bottomUp = true; })},
      {"BottomUpRgb", With(rgba, [](TiffLayout& l) { l.bottomUp = true, l.samples = 3, l.alpha = TiffAlpha::None; })},
      {"MirroredBottomUpRgb",
       With(rgba, [](TiffLayout& l) { l.mirrored = l.bottomUp = true, l.samples = 3, l.alpha = TiffAlpha::None; })},
      {"Rgba16Bits", With(rgba, [](TiffLayout& l) { l.bitsPerSample = 16; })},
      {"Rgba16BitsPremultiplied",
       With(rgba, [](TiffLayout& l) { l.bitsPerSample = 16, l.alpha = TiffAlpha::Premultiplied; })},
      {"SeparatePlanesRgba", With(rgba, [](TiffLayout& l) { l.separatePlanes = true; })},
      {"SeparatePlanesRgb",
       With(rgba, [](TiffLayout& l) { l.separatePlanes = true, l.samples = 3, l.alpha = TiffAlpha::None; })},
      {"GreyAndAlpha", With(rgba, [](TiffLayout& l) { l.samples = 2; })},
      {"GreyAndAlphaInPlanes", With(rgba, [](TiffLayout& l) { l.samples = 2, l.separatePlanes = true; })},
      {"Grey16Bits", With(rgba, [](TiffLayout& l) { l.samples = 1, l.alpha = TiffAlpha::None, l.bitsPerSample = 16; })},
      {"Palette", With(rgba, [](TiffLayout& l) { l.samples = 1, l.alpha = TiffAlpha::None, l.colour = TiffColour::Palette; })},
      {"YCbCr", With(rgba, [](TiffLayout& l) { l.samples = 3, l.alpha = TiffAlpha::None, l.colour = TiffColour::YCbCr; })},
      {"YCbCrOfOddHeight",
       With(rgba, [](TiffLayout& l) { l.samples = 3, l.alpha = TiffAlpha::None, l.colour = TiffColour::YCbCr; }), 51},
  };
}

enum class Pieces { OneStrip, StripsOf16Rows, StripsOf1Row, TilesOf16 };

struct Arrangement {
  const char* name;
  Pieces pieces;
  bool rowGroups;  // large strips: read a few rows at a time
};

constexpr Arrangement kArrangements[] = {
    {"one strip read whole", Pieces::OneStrip, false},   {"one strip in rows", Pieces::OneStrip, true},
    {"16-row strips read whole", Pieces::StripsOf16Rows, false}, {"16-row strips in rows", Pieces::StripsOf16Rows, true},
    {"1-row strips", Pieces::StripsOf1Row, false},       {"tiles of 16", Pieces::TilesOf16, false},
};

class TiffConvertedLayouts : public ::testing::TestWithParam<ConvertedCase> {};

TEST_P(TiffConvertedLayouts, GiveTheWholeImageReadersPixels) {
  const FrameBuffer source = Source(37, GetParam().height);
  for (const Arrangement& arrangement : kArrangements) {
    TiffLayout layout = GetParam().layout;
    layout.rowsPerStrip = arrangement.pieces == Pieces::StripsOf16Rows ? 16 : arrangement.pieces == Pieces::StripsOf1Row ? 1 : 0;
    layout.tileSide = arrangement.pieces == Pieces::TilesOf16 ? 16 : 0;
    if (layout.colour == render_testing::TiffColour::YCbCr && layout.rowsPerStrip == 1) continue;  // strips hold whole blocks
    const render_testing::Bytes file = render_testing::EncodeTiff(source, layout);
    const FrameBuffer expected = render_testing::WholeImageReference(file);
    ASSERT_EQ(expected.width, source.width) << arrangement.name << ": the reference reads the file";
    const TiffInMemory tiff(file);
    ASSERT_NE(tiff.get(), nullptr) << arrangement.name;
    FrameBuffer frame(source.width, source.height, 0);
    std::string error;
    TiffPieceBounds bounds;
    if (arrangement.rowGroups) bounds.wholeStripBytes = 0;
    const bool read = ReadConvertedTiff(tiff, file, frame, error, bounds);
    if (arrangement.rowGroups && layout.colour == render_testing::TiffColour::YCbCr && source.height % 2 != 0) {
      // Rows are read in whole blocks, and the last block is cut: refused, not misread.
      EXPECT_FALSE(read) << arrangement.name;
      EXPECT_NE(error.find("unsupported TIFF layout"), std::string::npos) << arrangement.name << ": " << error;
      continue;
    }
    ASSERT_TRUE(read) << arrangement.name << ": " << error;
    EXPECT_EQ(render_testing::FirstDifference(frame.View(), expected.View()), "") << arrangement.name;
    if (!arrangement.rowGroups) {
      const auto image = DecodeImage(file, error);
      ASSERT_TRUE(image.has_value()) << arrangement.name << ": " << error;
      EXPECT_EQ(render_testing::FirstDifference(image->frame.View(), expected.View()), "") << arrangement.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffConvertedLayouts, ::testing::ValuesIn(ConvertedCases()),
                         [](const ::testing::TestParamInfo<ConvertedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
