// RLE8 and RLE4 BMPs whose runs, literal stretches and moves reach past the
// row or the image: every pixel lands inside the image or is dropped, and
// the image is what a careful reading gives. Under the sanitizers a write
// outside the image fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/image_decoder.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Bytes;

constexpr uint32_t kRle8 = 1, kRle4 = 2;

// The palette: K black (0, what skipped pixels keep), R red, G green, B blue.
const Bytes kColours = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

// The image as letters of the palette, rows top to bottom joined by '|'.
std::string Letters(const FrameBuffer& frame) {
  std::string text;
  for (int y = 0; y < frame.height; ++y) {
    if (y > 0) text += '|';
    for (int x = 0; x < frame.width; ++x) {
      switch (frame.pixels[static_cast<size_t>(y) * frame.width + x]) {
        case 0xFF000000u: text += 'K'; break;
        case 0xFFFF0000u: text += 'R'; break;
        case 0xFF00FF00u: text += 'G'; break;
        case 0xFF0000FFu: text += 'B'; break;
        default: text += '?';
      }
    }
  }
  return text;
}

// Moves right by 255 columns, `count` times: 8,421,506 of them take a
// column counted in an int past INT_MAX.
Bytes MovesRight(size_t count) {
  Bytes codes;
  codes.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) codes.insert(codes.end(), {0, 2, 255, 0});
  return codes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct RleCase {
  const char* name;
  uint32_t compression;
  Bytes codes;           // bottom row first
  const char* expected;  // top row first
};

std::vector<RleCase> RleCases() {
  return {
      // Runs: what passes the row's end is dropped, never carried to the next row.
      {"Rle8RunPastTheRow", kRle8, {6, 1, 0, 0, 2, 2, 0, 1}, "GGKK|RRRR"},
      {"Rle8RunsAfterTheRowIsFull", kRle8, {3, 1, 3, 2, 0, 0, 1, 3, 0, 1}, "BKKK|RRRG"},
      {"Rle4RunPastTheRow", kRle4, {7, 0x12, 0, 0, 0, 1}, "KKKK|RGRG"},
      // Literal stretches: only the pixels inside the row are drawn, and the
      // reading goes on after the whole stretch and its padding.
      {"Rle8LiteralPastTheRow", kRle8, {0, 6, 1, 2, 3, 1, 2, 3, 0, 0, 0, 3, 3, 3, 3, 0, 0, 1}, "BBBK|RGBR"},
      {"Rle4LiteralPastTheRow", kRle4, {0, 6, 0x12, 0x31, 0x23, 0, 0, 0, 2, 0x33, 0, 1}, "BBKK|RGBR"},
      // Moves: past the row's end, later runs of that row are dropped; past
      // the image's end, the image is complete.
      {"Rle8MovePastTheRow", kRle8, {1, 1, 0, 2, 10, 0, 2, 3, 0, 0, 4, 2, 0, 1}, "GGGG|RKKK"},
      {"Rle4MovePastTheRow", kRle4, {0, 2, 5, 0, 2, 0x11, 0, 0, 1, 0x20, 0, 1}, "GKKK|KKKK"},
      {"Rle8MovePastTheImage", kRle8, {2, 1, 0, 2, 0, 9, 4, 3, 0, 1}, "KKKK|RRKK"},
      {"Rle8MoveWithinTheImage", kRle8, {1, 1, 0, 2, 1, 1, 2, 3, 0, 1}, "KKBB|RKKK"},
      // A column that moves would take past INT_MAX stays at the row's end:
      // a run after them writes nothing, before the image or anywhere else.
      {"Rle8ColumnPastIntMaxByMoves", kRle8, Joined({MovesRight(8421506), {3, 1, 0, 0, 4, 2, 0, 1}}), "GGGG|KKKK"},
  };
}

void PrintTo(const RleCase& c, std::ostream* out) { *out << c.name; }

class RleBounds : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleBounds, EveryPixelLandsInsideTheImageOrIsDropped) {
  const RleCase& c = GetParam();
  const int bits = c.compression == kRle8 ? 8 : 4;
  const Bytes file = render_testing::EncodePalettedBmp({bits, c.compression, 4, 2, 4, kColours}, c.codes);
  std::string error;
  const auto image = DecodeImage(file, error);
  ASSERT_TRUE(image.has_value()) << error;
  EXPECT_EQ(Letters(image->frame), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, RleBounds, ::testing::ValuesIn(RleCases()),
                         [](const ::testing::TestParamInfo<RleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
