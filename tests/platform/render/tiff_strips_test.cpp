// TIFF files of one strip and of many, deflated or plain, of every common
// layout, decode to the same image: the source pixels, with straight alpha
// premultiplied and premultiplied alpha kept as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/image/premultiplied.h"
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
                                           LayoutCase{"BottomUpRows", {4, TiffAlpha::Straight, 0, true, true}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
