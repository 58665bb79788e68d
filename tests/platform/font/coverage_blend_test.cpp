// The coverage loops, each build against a plain loop, bit for bit: glyph
// bitmaps of random coverage placed inside the target and across each of its
// edges, onto random pixels; narrow bitmaps (painted whole rows at a time)
// and wide ones (run by run).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/font/coverage_blend.h"

namespace platform {
namespace {

// Every row covered from its first to its last pixel with coverage, some
// rows in two runs apart by a long gap, some rows empty; bytes outside the
// runs are 0, as the glyph renderer leaves them.
GlyphBitmap RandomBitmap(std::mt19937& random, int width, int height) {
  GlyphBitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.stride = width + kCoveragePadding;
  bitmap.coverage.assign(static_cast<size_t>(bitmap.stride) * height, 0);
  auto value = [&random] {
    const int pick = static_cast<int>(random() % 4);
    return static_cast<uint8_t>(pick == 0 ? 255 : pick == 1 ? 0 : random() % 256);
  };
  for (int y = 0; y < height; ++y) {
    if (y % 5 == 4) continue;
    const bool split = width >= 20 && y % 3 == 0;
    const int firstEnd = split ? width / 2 - 5 : width;
    for (int x = 0; x < firstEnd; ++x) bitmap.Row(y)[x] = value();
    bitmap.Row(y)[0] = bitmap.Row(y)[firstEnd - 1] = 200;
    bitmap.runs.push_back({static_cast<int16_t>(y), 0, static_cast<int16_t>(firstEnd)});
    if (split) {
      const int start = firstEnd + 9;
      for (int x = start; x < width; ++x) bitmap.Row(y)[x] = value();
      bitmap.Row(y)[start] = 17;
      bitmap.runs.push_back({static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(width)});
    }
  }
  return bitmap;
}

uint32_t Channel(uint32_t d, uint32_t s, uint32_t c) { return (d * (255 - c) + s * c + 127) / 255; }

// The plain loop: every pixel of the bitmap inside the target, one channel
// at a time.
void ReferencePaint(const GlyphBitmap& bitmap, std::vector<uint32_t>& pixels, int width, int height, int x0, int y0,
                    uint32_t rgb) {
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
      const uint32_t c = bitmap.Row(y)[x];
      uint32_t& p = pixels[static_cast<size_t>(ty) * width + tx];
      uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t source = shift == 24 ? 255 : (rgb >> shift) & 0xFF;
        out |= Channel((p >> shift) & 0xFF, source, c) << shift;
      }
      p = out;
    }
  }
}

struct Placement {
  int x0, y0, width, height;
};

class CoverageBlendTest : public ::testing::TestWithParam<CoverageKernelLevel> {};

TEST_P(CoverageBlendTest, MatchesThePlainLoopInsideAndAcrossEveryEdge) {
  if (!CoverageKernelLevelAvailable(GetParam())) GTEST_SKIP() << "the CPU lacks this instruction set";
  constexpr int kWidth = 45, kHeight = 30;  // not a multiple of any step
  const Placement placements[] = {
      {5, 4, 26, 24},   {-7, 3, 26, 24}, {30, 2, 26, 24}, {8, -10, 26, 24}, {9, 20, 26, 24},
      {40, 25, 13, 9},  {0, 0, 1, 1},    {3, 3, 7, 5},    {44, 0, 3, 30},   {-20, -20, 30, 30},
      {-20, 4, 80, 20}, {2, 1, 70, 12},  {-50, 20, 90, 15},  // wider than painted whole rows at a time
  };
  std::mt19937 random(48);
  for (const Placement& place : placements) {
    SCOPED_TRACE(::testing::Message() << "at " << place.x0 << "," << place.y0 << " size " << place.width << "x"
                                      << place.height);
    const GlyphBitmap bitmap = RandomBitmap(random, place.width, place.height);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
    std::vector<uint32_t> expected = pixels;
    const uint32_t rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
    ReferencePaint(bitmap, expected, kWidth, kHeight, place.x0, place.y0, rgb);
    const Surface target{pixels.data(), kWidth, kHeight, kWidth, true};
    CoveragePainter(rgb, GetParam()).Paint(bitmap, target, place.x0, place.y0);
    EXPECT_EQ(pixels, expected);
  }
}

// Every coverage over every channel value, in a narrow bitmap (painted row
// by row) and a wide one (painted run by run): the rounding of each pair.
TEST_P(CoverageBlendTest, RoundsEveryCoverageOverEveryChannelValueAsThePlainLoop) {
  if (!CoverageKernelLevelAvailable(GetParam())) GTEST_SKIP() << "the CPU lacks this instruction set";
  for (const int width : {32, 256}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const int height = 256 * 256 / width;
    GlyphBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.stride = width + kCoveragePadding;
    bitmap.coverage.assign(static_cast<size_t>(bitmap.stride) * height, 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int pair = y * width + x;
        bitmap.Row(y)[x] = static_cast<uint8_t>(pair % 256);
        pixels[static_cast<size_t>(pair)] = 0x01010101u * static_cast<uint32_t>(pair / 256);
      }
      bitmap.runs.push_back({static_cast<int16_t>(y), 0, static_cast<int16_t>(width)});
    }
    std::vector<uint32_t> expected = pixels;
    ReferencePaint(bitmap, expected, width, height, 0, 0, 0x00FF80u);
    CoveragePainter(0x00FF80u, GetParam()).Paint(bitmap, {pixels.data(), width, height, width, true}, 0, 0);
    EXPECT_EQ(pixels, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CoverageBlendTest,
                         ::testing::Values(CoverageKernelLevel::Baseline, CoverageKernelLevel::Avx2,
                                           CoverageKernelLevel::Avx512),
                         [](const ::testing::TestParamInfo<CoverageKernelLevel>& info) {
                           switch (info.param) {
                             case CoverageKernelLevel::Avx2: return std::string("Avx2");
                             case CoverageKernelLevel::Avx512: return std::string("Avx512");
                             default: return std::string("Baseline");
                           }
                         });

}  // namespace
}  // namespace platform
