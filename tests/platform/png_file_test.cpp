// Writing frames as PNG files and reading them back.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"
#include "platform/image/premultiplied.h"
#include "temp_folder.h"

namespace platform {
namespace {

using testing_support::TempFolder;

// Straight RGBA bytes of a PNG file, read with libpng directly so the test
// does not trust our own reader.
std::vector<uint8_t> RawRgba(const std::filesystem::path& file, int& width, int& height) {
  // libpng's simplified reader needs a zeroed struct with its version set before the first call.
  // Beginning the read takes in only the header, which fills in the width and height; the pixels
  // are decoded by the finishing call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << image.message;
  // The format comes before the buffer is sized, because PNG_IMAGE_SIZE depends on it: four bytes
  // per pixel for RGBA, so a 3 x 1 picture needs 12 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) << image.message;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return bytes;
}

// Bare names, without the folder. A directory is listed in no particular order, so a caller that
// expects more than one name would have to sort first.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().filename());
  return files;
}

TEST(PngFile, OpaqueFrameRoundTripsExactlyThroughAView) {
  // A 5 x 3 picture inside a wider buffer: the writer must follow the stride.
  FrameBuffer wide(8, 3);
  // Each colour depends on the position, so a shifted row or column shows up: (4, 2) gives
  // 0xFF94B606, from 148, 182 and 4 ^ 2 = 6. At x = 7 the red product is 259 and spills into the
  // alpha byte, which is already full, and that column lies outside the view.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x)
      wide.pixels[y * 8 + x] = 0xFF000000u | (x * 37u << 16) | (y * 91u << 8) | (x ^ y);
  // Rows are 8 pixels apart but only 5 are shown. A writer that took the rows as packed would
  // start row 1 at index 5, in the hidden columns, instead of at index 8.
  const FrameView view{wide.pixels.data(), 5, 3, 8};
  TempFolder folder;
  const auto file = folder.path() / "opaque.png";
  std::string error;
  ASSERT_TRUE(SavePng(view, file, 6, error)) << error;

  FrameBuffer back;
  ASSERT_TRUE(LoadPng(file, back, error)) << error;
  ASSERT_EQ(back.width, 5);
  ASSERT_EQ(back.height, 3);
  // The loaded picture is packed, so its rows are 5 apart: (1, 2) is index 11 here and index 17 in
  // the wide buffer.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.pixels[y * 5 + x], view.At(x, y)) << x << "," << y;
}

TEST(PngFile, TranslucentPixelsAreStoredWithStraightAlpha) {
  FrameBuffer frame(3, 1);
  // Premultiplied ARGB. In the first pixel alpha is 128 and red 64, so straight red is 64 * 255 /
  // 128 = 127.5, stored as 128. The last has colour equal to alpha, which is full white at alpha
  // 1.
  frame.pixels = {0x80402010u, 0x00000000u, 0x01010101u};
  TempFolder folder;
  const auto file = folder.path() / "alpha.png";
  std::string error;
  ASSERT_TRUE(SavePng(frame.View(), file, 1, error)) << error;

  int width = 0, height = 0;
  const std::vector<uint8_t> rgba = RawRgba(file, width, height);
  // This must stop the test on failure, since the ranges below reach up to byte 12.
  ASSERT_EQ(rgba.size(), 12u);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{128, 64, 32, 128}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 8, rgba.end()), (std::vector<uint8_t>{255, 255, 255, 1}));

  FrameBuffer back;
  ASSERT_TRUE(LoadPng(file, back, error)) << error;
  EXPECT_EQ(back.pixels, frame.pixels);
}

// A premultiplied colour can't exceed its alpha, so c runs only up to a, which makes 32896 pixels
// in all. At alpha 0 the single valid pixel is 0.
TEST(PngFile, PremultiplyUndoesUnpremultiplyForEveryValidPixel) {
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t c = 0; c <= a; ++c) {
      const uint32_t pixel = (a << 24) | (c << 16) | (c << 8) | c;
      ASSERT_EQ(Premultiply(Unpremultiply(pixel)), pixel) << "alpha " << a << " colour " << c;
    }
  }
}

TEST(PngFile, CompressionLevelIsApplied) {
  FrameBuffer frame(256, 256);
  // The blue values 0 to 6 repeat without end, which deflate shrinks very well, while level 0
  // stores them as they are. That leaves ample room for the factor of four below.
  for (size_t i = 0; i < frame.pixels.size(); ++i)
    frame.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i % 7);
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(SavePng(frame.View(), folder.path() / "stored.png", 0, error)) << error;
  ASSERT_TRUE(SavePng(frame.View(), folder.path() / "small.png", 9, error)) << error;
  EXPECT_GT(std::filesystem::file_size(folder.path() / "stored.png"),
            4 * std::filesystem::file_size(folder.path() / "small.png"));
}

TEST(PngFile, ReplacesAnExistingFile) {
  TempFolder folder;
  const auto file = folder.Write("shot.png", "old contents");
  std::string error;
  ASSERT_TRUE(SavePng(FrameBuffer(2, 2, 0xFF112233u).View(), file, 6, error)) << error;
  FrameBuffer back;
  ASSERT_TRUE(LoadPng(file, back, error)) << error;
  EXPECT_EQ(back.pixels, FrameBuffer(2, 2, 0xFF112233u).pixels);
  // The listing also shows that no temporary file stays beside the finished picture.
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::filesystem::path>{"shot.png"});
}

TEST(PngFile, FailedWriteLeavesNothingBehind) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "taken");  // a folder where the file should go
  std::string error;
  // The save must fail, name the path in its message, and keep both the folder in the way and its
  // surroundings as they were.
  EXPECT_FALSE(SavePng(FrameBuffer(2, 2).View(), folder.path() / "taken", 6, error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken"));
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::filesystem::path>{"taken"});

  error.clear();
  EXPECT_FALSE(SavePng(FrameBuffer(2, 2).View(), folder.path() / "missing" / "shot.png", 6, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(PngFile, EmptyImageIsRefused) {
  TempFolder folder;
  std::string error;
  EXPECT_FALSE(SavePng(FrameView{}, folder.path() / "empty.png", 6, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(FilesIn(folder.path()).empty());
}

TEST(PngFile, DamagedFilesGiveAnErrorAndLeaveTheImageAlone) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(SavePng(FrameBuffer(64, 64, 0xFF808080u).View(), folder.path() / "good.png", 6, error));
  const std::string good = folder.Read("good.png");
  // Half the file still has a good signature and header, so this failure comes only once reading
  // is under way.
  folder.Write("truncated.png", good.substr(0, good.size() / 2));
  folder.Write("garbage.png", "not a picture at all, just some words");
  std::string corrupt = good;
  corrupt[40] ^= 0x5A;  // inside the image data: a checksum or inflate error
  folder.Write("corrupt.png", corrupt);

  for (const char* name : {"missing.png", "truncated.png", "garbage.png", "corrupt.png"}) {
    // A single marked pixel stands in for a picture the caller already holds. A loader that
    // resized or filled it before finding the damage would change it.
    FrameBuffer image(1, 1, 0xFFABCDEFu);
    error.clear();
    EXPECT_FALSE(LoadPng(folder.path() / name, image, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(image.pixels, std::vector<uint32_t>{0xFFABCDEFu}) << name;
  }
}

}  // namespace
}  // namespace platform
