#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "platform/image/image_decoder.h"
#include "test_images.h"
#include "test_jpegs.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::EncodeBmp;
using render_testing::EncodePng;
using render_testing::Hex;
using render_testing::PngLayout;
using render_testing::RunConvert;

DecodedImage MustDecode(const Bytes& bytes) {
  std::string error;
  auto image = DecodeImage(bytes, error);
  EXPECT_TRUE(image.has_value()) << error;
  return image ? std::move(*image) : DecodedImage{};
}

uint32_t PixelOf(const DecodedImage& image, int x, int y) { return image.frame.View().At(x, y); }

// --- PNG --------------------------------------------------------------------

TEST(PngDecoding, PaletteWithTransparencyBecomesPremultipliedAlpha) {
  PngLayout layout;
  layout.width = 3, layout.height = 1, layout.colourType = 3;
  layout.palette = {255, 0, 0, 0, 0, 255, 0, 255, 0};  // red, blue, green
  layout.transparency = {255, 0, 128};                // opaque, invisible, half
  layout.samples = {0, 1, 2};
  const DecodedImage image = MustDecode(EncodePng(layout));
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(Hex(PixelOf(image, 0, 0)), "FFFF0000");
  EXPECT_EQ(Hex(PixelOf(image, 1, 0)), "00000000");
  EXPECT_EQ(Hex(PixelOf(image, 2, 0)), "80008000");
}

TEST(PngDecoding, RgbaIsPremultiplied) {
  PngLayout layout;
  layout.width = 2, layout.colourType = 6;
  layout.samples = {200, 100, 50, 255, 200, 100, 50, 51};
  const DecodedImage image = MustDecode(EncodePng(layout));
  EXPECT_EQ(Hex(PixelOf(image, 0, 0)), "FFC86432");
  EXPECT_EQ(Hex(PixelOf(image, 1, 0)), "3328140A");  // 200*51/255 = 40, 20, 10
}

TEST(PngDecoding, SixteenBitSamplesKeepTheirHighByte) {
  PngLayout layout;
  layout.width = 1, layout.colourType = 2, layout.bitDepth = 16;
  layout.samples = {0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00};
  const DecodedImage image = MustDecode(EncodePng(layout));
  EXPECT_FALSE(image.hasAlpha);
  EXPECT_EQ(Hex(PixelOf(image, 0, 0)), "FFFF8000");
}

TEST(PngDecoding, GreyAndGreyAlpha) {
  PngLayout grey;
  grey.width = 2, grey.colourType = 0;
  grey.samples = {0x40, 0xFF};
  const DecodedImage g = MustDecode(EncodePng(grey));
  EXPECT_EQ(Hex(PixelOf(g, 0, 0)), "FF404040");
  EXPECT_EQ(Hex(PixelOf(g, 1, 0)), "FFFFFFFF");

  PngLayout greyAlpha;
  greyAlpha.width = 1, greyAlpha.colourType = 4;
  greyAlpha.samples = {0xFF, 0x80};
  EXPECT_EQ(Hex(PixelOf(MustDecode(EncodePng(greyAlpha)), 0, 0)), "80808080");
}

// An interlaced PNG gives what the same picture gives stored row by row,
// whatever passes its size leaves empty.
// The largest is handed to libpng in several pieces.
TEST(PngDecoding, InterlacedGivesTheSameImage) {
  for (const char* size : {"1x1", "2x1", "1x3", "5x3", "37x23", "300x200"}) {
    const std::string source = std::string("-seed 7 -size ") + size + " plasma:";
    const auto plain = RunConvert(source + " -interlace none", "p.png");
    const auto interlaced = RunConvert(source + " -interlace PNG", "i.png");
    if (!plain || !interlaced) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ASSERT_NE(*plain, *interlaced) << size;
    if (std::string_view(size) == "300x200") {
      ASSERT_GT(interlaced->size(), size_t{64} << 10) << "past one piece";
    }
    const DecodedImage expected = MustDecode(*plain);
    const DecodedImage image = MustDecode(*interlaced);
    EXPECT_EQ(render_testing::FirstDifference(image.frame.View(), expected.frame.View()), "") << size;
  }
}

// A PNG is read to its last row and no further, and of its chunks only those
// that make the image: its compressed stream may go on for gigabytes after
// the image, and chunks the image is drawn without (text, colour profiles,
// unknown ones) may be as large; neither is looked at. The file lies in
// memory of which the bytes [from, to) cannot be read, inside four megabytes
// of a tail or of one chunk: a decoder that reads them dies there.
void DecodeWithUnreadableBytes(const Bytes& file, size_t from, size_t to) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t mapped = (file.size() + page - 1) / page * page;
  to = std::min(to, mapped);
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED || from % page != 0 || to <= from) _exit(2);
  std::memcpy(memory, file.data(), file.size());
  if (mprotect(static_cast<uint8_t*>(memory) + from, (to - from) / page * page, PROT_NONE) != 0) _exit(2);
  std::string error;
  const auto image = DecodeImage(std::span(static_cast<const uint8_t*>(memory), file.size()), error);
  if (!image) {
    std::fprintf(stderr, "not decoded: %s\n", error.c_str());
    _exit(1);
  }
  _exit(Hex(PixelOf(*image, 0, 0)) == "FF102030" && Hex(PixelOf(*image, 1, 1)) == "FF405060" ? 0 : 1);
}

struct UnreadCase {
  const char* name;
  const char* chunkType;  // a chunk of four megabytes before IDAT; none: a stream that long after the last row
};

void PrintTo(const UnreadCase& c, std::ostream* out) { *out << c.name; }

class PngPartsNotRead : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(PngPartsNotRead, AreNeverLookedAt) {
  PngLayout layout;
  layout.width = 2, layout.height = 2, layout.colourType = 2;
  layout.samples = {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60};
  constexpr size_t kMegabyte = size_t{1} << 20;
  if (GetParam().chunkType == nullptr) {
    layout.zlibTail.assign(4 * kMegabyte, 0);
    layout.zlibLevel = 0;  // stored: the tail takes as many bytes in the file as it gives
  } else {
    layout.extraChunks.emplace_back(GetParam().chunkType, Bytes(4 * kMegabyte, 'x'));
  }
  const Bytes file = EncodePng(layout);
  // The chunk's contents hold the file's second and third megabytes; the
  // tail holds all past the first.
  const size_t to = GetParam().chunkType == nullptr ? file.size() : 3 * kMegabyte;
  EXPECT_EXIT(DecodeWithUnreadableBytes(file, kMegabyte, to), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Parts, PngPartsNotRead,
                         ::testing::Values(UnreadCase{"StreamPastTheLastRow", nullptr},
                                           UnreadCase{"UnknownChunk", "vpAg"}, UnreadCase{"Text", "tEXt"},
                                           UnreadCase{"CompressedText", "zTXt"},
                                           UnreadCase{"InternationalText", "iTXt"},
                                           UnreadCase{"ColourProfile", "iCCP"}),
                         [](const ::testing::TestParamInfo<UnreadCase>& info) { return info.param.name; });

// --- BMP (our own reader) ---------------------------------------------------

TEST(BmpDecoding, TwentyFourBitRowsAreReadBottomUpWithPadding) {
  FrameBuffer pixels(3, 2);  // 3 pixels of 3 bytes: each row padded by 3 bytes
  pixels.pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
  const DecodedImage image = MustDecode(EncodeBmp(pixels, 24));
  EXPECT_FALSE(image.hasAlpha);
  EXPECT_EQ(render_testing::FirstDifference(image.frame.View(), pixels.View()), "");
}

TEST(BmpDecoding, ThirtyTwoBitUsesTheFourthByteAsAlphaOnlyWhenAnyIsSet) {
  FrameBuffer withAlpha(2, 1);
  withAlpha.pixels = {0x80FF0000, 0xFF00FF00};
  const DecodedImage translucent = MustDecode(EncodeBmp(withAlpha, 32));
  EXPECT_TRUE(translucent.hasAlpha);
  EXPECT_EQ(Hex(PixelOf(translucent, 0, 0)), "80800000");
  EXPECT_EQ(Hex(PixelOf(translucent, 1, 0)), "FF00FF00");

  FrameBuffer zeroAlpha(2, 1);
  zeroAlpha.pixels = {0x00FF0000, 0x0000FF00};  // writers that leave the byte at 0
  const DecodedImage opaque = MustDecode(EncodeBmp(zeroAlpha, 32));
  EXPECT_FALSE(opaque.hasAlpha);
  EXPECT_EQ(Hex(PixelOf(opaque, 0, 0)), "FFFF0000");
}

// A paletted BMP of width x 2.
Bytes PalettedBmpOf(int bits, uint32_t compression, int width, uint32_t countField, const Bytes& colours,
                    const Bytes& data) {
  return render_testing::EncodePalettedBmp({bits, compression, width, 2, countField, colours}, data);
}

// An 8-bit BMP with a 4-colour palette, plain or RLE8-compressed, 4 x 2.
Bytes PalettedBmp(bool rle, const Bytes& data) {
  const Bytes colours = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // black, red, green, blue
  return PalettedBmpOf(8, rle ? 1 : 0, 4, 4, colours, data);
}

TEST(BmpDecoding, EightBitPaletteAndRle8GiveTheSameImage) {
  // Bottom row first: 1 1 2 3, then the top row 3 3 3 0.
  const Bytes plain = {1, 1, 2, 3, 3, 3, 3, 0};
  // The same rows as runs: 2 x 1, 1 x 2, 1 x 3, end of line; 3 x 3, 1 x 0, end.
  const Bytes rleRuns = {2, 1, 1, 2, 1, 3, 0, 0, 3, 3, 1, 0, 0, 1};
  const DecodedImage a = MustDecode(PalettedBmp(false, plain));
  const DecodedImage b = MustDecode(PalettedBmp(true, rleRuns));
  EXPECT_EQ(Hex(PixelOf(a, 0, 1)), "FFFF0000");
  EXPECT_EQ(Hex(PixelOf(a, 2, 1)), "FF00FF00");
  EXPECT_EQ(Hex(PixelOf(a, 0, 0)), "FF0000FF");
  EXPECT_EQ(Hex(PixelOf(a, 3, 0)), "FF000000");
  EXPECT_EQ(render_testing::FirstDifference(a.frame.View(), b.frame.View()), "");
}

TEST(BmpDecoding, Rle8LiteralStretchesArePaddedToWords) {
  // Bottom row as a literal of 3 (padded by one byte), then a run; top row a run of 4.
  const Bytes data = {0, 3, 1, 2, 3, 0, 1, 1, 0, 0, 4, 2, 0, 1};
  const DecodedImage image = MustDecode(PalettedBmp(true, data));
  EXPECT_EQ(Hex(PixelOf(image, 0, 1)), "FFFF0000");
  EXPECT_EQ(Hex(PixelOf(image, 2, 1)), "FF0000FF");
  EXPECT_EQ(Hex(PixelOf(image, 3, 1)), "FFFF0000");
  EXPECT_EQ(Hex(PixelOf(image, 1, 0)), "FF00FF00");
}

TEST(BmpDecoding, APaletteCountOfZeroMeansTheFullPalette) {
  // Entry i is (red i, green 255 - i, blue 7); the pixels use entry 1 and the last.
  for (const auto& [bits, lastColour] : {std::pair{4, "FF0FF007"}, std::pair{8, "FFFF0007"}}) {
    const int last = (1 << bits) - 1;
    Bytes colours;
    for (int i = 0; i <= last; ++i)
      colours.insert(colours.end(), {7, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), 0});
    const Bytes data = bits == 4 ? Bytes{static_cast<uint8_t>(0x10 | last), 0, 0, 0, 0x11, 0, 0, 0}
                                 : Bytes{1, static_cast<uint8_t>(last), 0, 0, 1, 1, 0, 0};
    const DecodedImage image = MustDecode(PalettedBmpOf(bits, 0, 2, 0, colours, data));
    EXPECT_EQ(Hex(PixelOf(image, 0, 1)), "FF01FE07") << bits;
    EXPECT_EQ(Hex(PixelOf(image, 1, 1)), lastColour) << bits;
  }
}

// --- TIFF ---------------------------------------------------------------------

// An uncompressed 8-bit grey TIFF of one row, written in either byte order:
// the header, one directory of the tags a reader needs, then the pixels.
Bytes GreyTiffRow(bool bigEndian, const Bytes& row) {
  Bytes out = bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
  const auto put16 = [&](uint32_t v) {
    const uint8_t high = static_cast<uint8_t>(v >> 8), low = static_cast<uint8_t>(v);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  };
  const auto put32 = [&](uint32_t v) {
    if (bigEndian) put16(v >> 16);
    put16(v & 0xFFFF);
    if (!bigEndian) put16(v >> 16);
  };
  constexpr uint16_t kShort = 3, kLong = 4;
  struct Tag {
    uint16_t tag, type;
    uint32_t value;
  };
  const uint32_t width = static_cast<uint32_t>(row.size());
  constexpr uint32_t kTags = 9;
  constexpr uint32_t kPixelsAt = 8 + 2 + kTags * 12 + 4;
  const Tag tags[kTags] = {
      {256, kShort, width},     // width
      {257, kShort, 1},         // height
      {258, kShort, 8},         // bits per sample
      {259, kShort, 1},         // no compression
      {262, kShort, 1},         // grey, black is zero
      {273, kLong, kPixelsAt},  // where the one strip starts
      {277, kShort, 1},         // samples per pixel
      {278, kShort, 1},         // rows per strip
      {279, kLong, width},      // bytes in the strip
  };
  put16(42);
  put32(8);
  put16(kTags);
  for (const Tag& tag : tags) {
    put16(tag.tag);
    put16(tag.type);
    put32(1);
    if (tag.type == kShort) {
      put16(tag.value);  // a short value fills the first half of the field
      put16(0);
    } else {
      put32(tag.value);
    }
  }
  put32(0);  // no next directory
  out.insert(out.end(), row.begin(), row.end());
  return out;
}

TEST(TiffDecoding, BothByteOrdersAreRead) {
  for (const bool bigEndian : {false, true}) {
    const DecodedImage image = MustDecode(GreyTiffRow(bigEndian, {0x10, 0x80, 0xF0}));
    ASSERT_EQ(image.frame.width, 3) << "big-endian: " << bigEndian;
    ASSERT_EQ(image.frame.height, 1);
    EXPECT_EQ(Hex(PixelOf(image, 0, 0)), "FF101010") << "big-endian: " << bigEndian;
    EXPECT_EQ(Hex(PixelOf(image, 1, 0)), "FF808080") << "big-endian: " << bigEndian;
    EXPECT_EQ(Hex(PixelOf(image, 2, 0)), "FFF0F0F0") << "big-endian: " << bigEndian;
  }
}

// --- Files made by ImageMagick ------------------------------------------------

TEST(ConvertMadeFiles, JpegTiffAndBmpDecode) {
  const std::string source = "-size 8x8 xc:'rgb(200,100,50)'";
  auto jpeg = RunConvert(source + " -quality 100", "a.jpg");
  if (!jpeg) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const DecodedImage j = MustDecode(*jpeg);
  EXPECT_EQ(j.frame.width, 8);
  EXPECT_FALSE(j.hasAlpha);
  const uint32_t p = PixelOf(j, 3, 3);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 3);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 100, 3);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 50, 3);

  const DecodedImage bmp = MustDecode(*RunConvert(source, "BMP3:a.bmp"));
  EXPECT_EQ(Hex(PixelOf(bmp, 7, 7)), "FFC86432");

  // Half-transparent TIFF: libtiff premultiplies it.
  const DecodedImage tiff = MustDecode(*RunConvert("-size 4x4 xc:'rgba(0,128,255,0.5)' -depth 8", "a.tif"));
  EXPECT_TRUE(tiff.hasAlpha);
  const uint32_t t = PixelOf(tiff, 0, 0);
  EXPECT_NEAR(static_cast<int>(t >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((t >> 8) & 0xFF), 64, 1);
  EXPECT_NEAR(static_cast<int>(t & 0xFF), 128, 1);

  // A 32-bit BMP with an alpha mask (the newer header ImageMagick writes).
  const DecodedImage bmp32 = MustDecode(*RunConvert("-size 2x2 xc:'rgba(255,0,0,0.5)'", "BMP:b.bmp"));
  EXPECT_TRUE(bmp32.hasAlpha);
  EXPECT_NEAR(static_cast<int>(PixelOf(bmp32, 1, 1) >> 24), 128, 1);
  EXPECT_NEAR(static_cast<int>((PixelOf(bmp32, 1, 1) >> 16) & 0xFF), 128, 1);
}

// A real file's chunks that the image is drawn without (gamma, chromaticity,
// background, a colour profile, text) are passed over: it decodes as the
// same picture written without them.
TEST(ConvertMadeFiles, ChunksBesideTheImageChangeNothingDrawn) {
  const std::string source = "-seed 7 -size 37x23 plasma: -alpha set -channel A -fx 'i/w' +channel";
  const auto bare = RunConvert(source + " -strip", "bare.png");
  if (!bare) GTEST_SKIP() << "ImageMagick's convert is not installed";
  std::string extras = " -set comment 'a comment' -define png:compression-level=9";
  const char* profile = "/usr/share/color/icc/ghostscript/srgb.icc";
  if (access(profile, R_OK) == 0) extras += std::string(" -profile ") + profile;
  const auto full = RunConvert(source + extras, "full.png");
  ASSERT_TRUE(full.has_value());
  ASSERT_GT(full->size(), bare->size() + 100) << "the chunks are there";
  const DecodedImage expected = MustDecode(*bare);
  const DecodedImage image = MustDecode(*full);
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(render_testing::FirstDifference(image.frame.View(), expected.frame.View()), "");
}

TEST(ConvertMadeFiles, FormatIsPickedByContentNotName) {
  auto png = RunConvert("-size 2x2 xc:blue", "PNG:named.jpg");
  if (!png) GTEST_SKIP() << "ImageMagick's convert is not installed";
  EXPECT_EQ(SniffImageFormat(*png), ImageFormat::Png);
  EXPECT_EQ(PixelOf(MustDecode(*png), 0, 0) & 0xFFFF0000u, 0xFF000000u);
}

// --- Damaged input ----------------------------------------------------------

struct DamageCase {
  std::string name;
  Bytes bytes;
  std::string says = {};  // a part of the reason, where the case pins it
};

Bytes GoodPng() {
  PngLayout layout;
  layout.width = 16, layout.height = 16, layout.colourType = 2;
  // Samples that do not pack small, so that a cut near the end cuts rows.
  for (int i = 0; i < 16 * 16 * 3; ++i) layout.samples.push_back(static_cast<uint8_t>(i * 7919 % 251));
  return EncodePng(layout);
}

Bytes Truncated(Bytes b, size_t keep) {
  b.resize(std::min(keep, b.size()));
  return b;
}

// A grey TIFF of width x height pixels in tiles of one pixel, each pointing
// at the same byte: 6 bytes a tile, the tables of the tiles' places being
// all the file holds (a few KB buy millions of tiles).
Bytes OnePixelTiles(uint32_t width, uint32_t height) {
  const uint32_t tiles = width * height;
  Bytes out = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  constexpr uint32_t kEntries = 10;
  const uint32_t pixelAt = 8 + 2 + kEntries * 12 + 4, offsetsAt = pixelAt + 1, countsAt = offsetsAt + 4 * tiles;
  const uint32_t entries[kEntries][4] = {
      {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8},  {259, 3, 1, 1},          {262, 3, 1, 1},
      {277, 3, 1, 1},     {322, 4, 1, 1},      {323, 4, 1, 1},  {324, 4, tiles, offsetsAt}, {325, 3, tiles, countsAt}};
  put(kEntries, 2);
  for (const auto& [tag, type, count, value] : entries) put(tag, 2), put(type, 2), put(count, 4), put(value, 4);
  put(0, 4);
  out.push_back(0x80);
  for (uint32_t i = 0; i < tiles; ++i) put(pixelAt, 4);
  for (uint32_t i = 0; i < tiles; ++i) put(1, 2);
  return out;
}

Bytes PngWithChunk(const char* type, size_t size) {
  PngLayout layout;
  layout.width = 1, layout.colourType = 2, layout.samples = {1, 2, 3};
  layout.extraChunks.emplace_back(type, Bytes(size, 0));
  return EncodePng(layout);
}

std::vector<DamageCase> DamageCases() {
  std::vector<DamageCase> cases = {
      {"Empty", {}},
      {"Garbage", Bytes(100, 0x5A)},
      {"PngSignatureOnly", Truncated(GoodPng(), 8)},
      {"PngCutInData", Truncated(GoodPng(), GoodPng().size() - 60)},  // 40 bytes into the rows
      {"BmpHeaderOnly", {'B', 'M', 1, 2, 3}},
      {"BmpCutPixels", Truncated(EncodeBmp(FrameBuffer(40, 40), 24), 400)},
      {"JpegMarkerOnly", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}},
      {"TiffHeaderOnly", {'I', 'I', 42, 0, 8, 0, 0, 0}},
      // Far more pieces than the image's area holds in tiles of 16 x 16.
      {"TiffOfOnePixelTiles", OnePixelTiles(128, 128), "too many pieces (16384 tiles for a 128 x 128 image"},
      // Chunks the image needs, larger than any real one: refused before
      // libpng holds them.
      {"PngPaletteOf100KB", PngWithChunk("PLTE", 100 << 10), "a PLTE chunk of 102400 bytes"},
      {"PngUnknownCriticalChunkOf100KB", PngWithChunk("QQQQ", 100 << 10), "a QQQQ chunk of 102400 bytes"},
  };
  Bytes hugeBmp = EncodeBmp(FrameBuffer(1, 1), 24);
  hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x7F;  // width 2^31-1
  cases.push_back({"BmpAbsurdWidth", hugeBmp});
  Bytes rleRunaway = PalettedBmp(true, {0, 200, 1, 2});  // a literal longer than the data
  cases.push_back({"Rle8LiteralPastEnd", rleRunaway});
  render_testing::JpegLayout cmyk;
  cmyk.components = 4;
  cases.push_back({"JpegCmyk", render_testing::EncodeJpeg(cmyk), "colour space (CMYK)"});
  cmyk.storedAsYcck = true;
  cases.push_back({"JpegYcck", render_testing::EncodeJpeg(cmyk), "colour space (YCCK)"});
  if (auto jpeg = RunConvert("-size 64x64 plasma:", "c.jpg")) cases.push_back({"JpegCut", Truncated(*jpeg, jpeg->size() / 2)});
  if (auto tiff = RunConvert("-size 64x64 xc:red -compress lzw", "c.tif")) cases.push_back({"TiffCut", Truncated(*tiff, tiff->size() / 2)});
  return cases;
}

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedImage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedImage, GivesAReasonAndNoImage) {
  std::string error;
  EXPECT_FALSE(DecodeImage(GetParam().bytes, error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Decoders, DamagedImage, ::testing::ValuesIn(DamageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// --- Past the size bound -----------------------------------------------------

// A picture larger than the largest image is refused as too large, by its
// size and the bound, in every format, before its pixels are read: here the
// header of a small file of each format says 20000 x 20000.

void PutBigEndian(Bytes& bytes, size_t at, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

Bytes WithHugePngHeader() {
  PngLayout layout;
  layout.width = 1, layout.colourType = 0;
  layout.samples = {0};
  Bytes png = EncodePng(layout);
  PutBigEndian(png, 16, 20000, 4);
  PutBigEndian(png, 20, 20000, 4);
  // The header's check sum over its type and contents, so that only the size is wrong.
  PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)), 4);
  return png;
}

Bytes WithHugeJpegFrame() {
  Bytes jpeg = render_testing::EncodeJpeg({});
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      PutBigEndian(jpeg, i + 5, 20000, 2);  // height, then width
      PutBigEndian(jpeg, i + 7, 20000, 2);
      break;
    }
  }
  return jpeg;
}

Bytes WithHugeTiffDirectory() {
  Bytes tiff = GreyTiffRow(false, Bytes(100, 7));
  for (size_t at : {size_t{18}, size_t{30}}) tiff[at] = 20000 & 0xFF, tiff[at + 1] = 20000 >> 8;  // width, height
  return tiff;
}

Bytes WithHugeBmpHeader() {
  Bytes bmp = EncodeBmp(FrameBuffer(1, 1), 24);
  for (size_t at : {size_t{18}, size_t{22}}) bmp[at] = 20000 & 0xFF, bmp[at + 1] = 20000 >> 8;
  return bmp;
}

struct HugeCase {
  const char* name;
  Bytes (*file)();
};

void PrintTo(const HugeCase& c, std::ostream* out) { *out << c.name; }

class PicturePastTheSizeBound : public ::testing::TestWithParam<HugeCase> {};

TEST_P(PicturePastTheSizeBound, IsRefusedAsTooLargeWithItsSizeAndTheBound) {
  std::string error;
  EXPECT_FALSE(DecodeImage(GetParam().file(), error).has_value());
  EXPECT_EQ(error, "image is too large (20000 x 20000 pixels, more than an image may have: 16384 a side and 67108864 "
                   "in all)");
}

INSTANTIATE_TEST_SUITE_P(Formats, PicturePastTheSizeBound,
                         ::testing::Values(HugeCase{"Png", WithHugePngHeader}, HugeCase{"Jpeg", WithHugeJpegFrame},
                                           HugeCase{"Tiff", WithHugeTiffDirectory}, HugeCase{"Bmp", WithHugeBmpHeader}),
                         [](const ::testing::TestParamInfo<HugeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
