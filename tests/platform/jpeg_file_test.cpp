// Writing frames as JPEG files: read back through the image decoder, the
// colours come back close (JPEG is lossy) and the stride is followed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/image_decoder.h"
#include "platform/image/jpeg_writer.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST(JpegFile, ColoursComeBackCloseAndTheStrideIsFollowed) {
  // Flat blocks of colour inside a wider buffer; JPEG keeps flat areas well.
  FrameBuffer wide(40, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) wide.pixels[y * 40 + x] = x < 16 ? 0xFFC03020u : 0xFF2040E0u;
  const FrameView view{wide.pixels.data(), 32, 16, 40};
  TempFolder folder;
  const auto file = folder.path() / "shot.jpg";
  std::string error;
  ASSERT_TRUE(SaveJpeg(view, file, 95, error)) << error;

  const auto bytes = FileBytes(file);
  ASSERT_EQ(SniffImageFormat(bytes), ImageFormat::Jpeg);
  const auto decoded = DecodeImage(bytes, error);
  ASSERT_TRUE(decoded) << error;
  ASSERT_EQ(decoded->frame.width, 32);
  ASSERT_EQ(decoded->frame.height, 16);
  for (const auto& [x, expected] : {std::pair{4, 0xFFC03020u}, std::pair{28, 0xFF2040E0u}}) {
    const uint32_t got = decoded->frame.pixels[8 * 32 + x];
    for (int shift : {16, 8, 0}) EXPECT_LE(std::abs(Channel(got, shift) - Channel(expected, shift)), 6) << x;
  }
}

TEST(JpegFile, AnEmptyImageOrAnUnwritableFileFailsAndLeavesNothing) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(SaveJpeg(FrameView{}, folder.path() / "empty.jpg", 90, error));
  FrameBuffer frame(4, 4);
  EXPECT_FALSE(SaveJpeg(frame.View(), folder.path() / "missing" / "shot.jpg", 90, error));
  EXPECT_NE(error.find("shot.jpg"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace platform
