// The blur's vector loops against a plain per-pixel definition of the same
// blur, bit for bit, on every build of the loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/filters.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::FirstDifference;
using render_testing::RandomImage;

// Three box blurs down each column, then three along each row. Every box
// gives (sum + size / 2) * ceil(65536 / size) >> 16 of the pixels it
// covers, the edges repeated; a box of radius 0 leaves the pixels alone.
struct ReferenceBlur {
  int radii[3];

  ReferenceBlur(int pixelWidth, int strength) {
    const double sigma = std::min(strength / 100.0, std::max(8, pixelWidth) / 6.0);
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int smaller =
        static_cast<int>(std::lround((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4)));
    for (int i = 0; i < 3; ++i) radii[i] = std::min(127, ((i < smaller ? lower : lower + 2) - 1) / 2);
  }

  // One box over n values at `at(0) .. at(n - 1)`, one channel.
  template <typename At>
  static void Box(At at, int n, int radius) {
    if (radius == 0) return;
    std::vector<uint32_t> in(n);
    for (int i = 0; i < n; ++i) in[i] = at(i);
    const uint32_t size = 2 * radius + 1, reciprocal = (65536 + size - 1) / size;
    for (int i = 0; i < n; ++i) {
      uint32_t sum = size / 2;
      for (int k = -radius; k <= radius; ++k) sum += in[std::clamp(i + k, 0, n - 1)];
      at(i) = (sum * reciprocal) >> 16;
    }
  }

  void Apply(FrameBuffer& f) const {
    const int w = f.width, h = f.height;
    std::vector<uint32_t> channel(static_cast<size_t>(w) * h);
    for (int shift = 0; shift < 32; shift += 8) {
      for (size_t i = 0; i < channel.size(); ++i) channel[i] = (f.pixels[i] >> shift) & 0xFF;
      for (int radius : radii) {
        for (int x = 0; x < w; ++x) Box([&](int y) -> uint32_t& { return channel[y * w + x]; }, h, radius);
      }
      for (int radius : radii) {
        for (int y = 0; y < h; ++y) Box([&](int x) -> uint32_t& { return channel[y * w + x]; }, w, radius);
      }
      for (size_t i = 0; i < channel.size(); ++i) {
        f.pixels[i] = (f.pixels[i] & ~(0xFFu << shift)) | channel[i] << shift;
      }
    }
  }
};

struct BlurCase {
  int width, height, pixelWidth, strength;
};

// Sizes around the vector widths (a strip is 16 pixels, a band 4, 8 or 16
// rows), images smaller than both, and spreads whose boxes include radius
// 0 (one or two boxes left to run, whose vertical result goes to a second
// image, where the others' is written over the rows read) or are held to
// the widest box, wider than the image.
const BlurCase kCases[] = {
    {37, 29, 16, 250}, {64, 24, 32, 800}, {16, 8, 8, 10000}, {17, 9, 16, 400},  {1, 1, 16, 800},
    {5, 3, 16, 800},   {100, 3, 16, 300}, {3, 70, 16, 300},  {40, 30, 16, 100}, {41, 23, 16, 150},
    {300, 20, 2000, 100000}, {16, 16, 16, 800}, {19, 15, 16, 500}, {50, 33, 32, 800}, {47, 17, 8, 200},
    {45, 21, 16, 120},  {70, 90, 2000, 5000},
};

const BlendKernelLevel kLevels[] = {BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512};

TEST(BlurLoops, MatchThePlainBlurBitForBit) {
  uint32_t seed = 1;
  for (const BlurCase& c : kCases) {
    const FrameBuffer original = RandomImage(c.width, c.height, seed++);
    FrameBuffer expected = original;
    ReferenceBlur(c.pixelWidth, c.strength).Apply(expected);
    for (BlendKernelLevel level : kLevels) {
      if (!BlendKernelLevelAvailable(level)) continue;
      FrameBuffer blurred = original;
      std::vector<uint32_t> scratch;
      FilterBlur({blurred.pixels.data(), c.width, c.height, c.width, true}, c.pixelWidth, c.strength, scratch, level);
      EXPECT_EQ(FirstDifference(blurred.View(), expected.View()), "")
          << c.width << "x" << c.height << " width " << c.pixelWidth << " strength " << c.strength << " level "
          << static_cast<int>(level);
    }
  }
}

// A view inside a larger image is blurred on its own: its edges repeat its
// own outermost pixels and nothing around it changes.
TEST(BlurLoops, BlurOnlyTheViewOfALargerImage) {
  const FrameBuffer whole = RandomImage(60, 40, 77);
  FrameBuffer view(30, 20);
  for (int y = 0; y < 20; ++y) {
    std::copy_n(whole.pixels.begin() + (y + 10) * 60 + 20, 30, view.pixels.begin() + y * 30);
  }
  ReferenceBlur(16, 300).Apply(view);
  for (BlendKernelLevel level : kLevels) {
    if (!BlendKernelLevelAvailable(level)) continue;
    FrameBuffer blurred = whole;
    std::vector<uint32_t> scratch;
    FilterBlur({blurred.pixels.data() + 10 * 60 + 20, 30, 20, 60, true}, 16, 300, scratch, level);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const bool inside = x >= 20 && x < 50 && y >= 10 && y < 30;
        const uint32_t want = inside ? view.pixels[(y - 10) * 30 + x - 20] : whole.pixels[y * 60 + x];
        ASSERT_EQ(blurred.pixels[y * 60 + x], want) << x << "," << y << " level " << static_cast<int>(level);
      }
    }
  }
}

// The strips and blocks start at the first column whose vector begins on a
// cache line, with one more before it: every column is still blurred
// exactly, wherever in its line the view's first pixel lies, whether the
// rows keep their place in the line (a stride of whole lines) or not. The
// first spread's vertical boxes write over the rows they read, the
// narrower strips at the edges going through a second image; the second
// spread's (two boxes of radius 1) write all to a second image.
TEST(BlurLoops, MatchThePlainBlurWhereverTheViewStartsInItsLine) {
  struct ViewCase {
    int width, height, stride;
  };
  const ViewCase kViews[] = {{48, 20, 64}, {37, 33, 64}, {16, 16, 48}, {70, 17, 77}, {100, 40, 112}};
  const int kStrengths[] = {250, 120};
  for (const ViewCase& v : kViews) {
    // One line of room before the rows so the view can start at any of the
    // line's 16 pixels.
    std::vector<uint32_t> memory(static_cast<size_t>(v.stride) * v.height + 32);
    const size_t intoLine = reinterpret_cast<uintptr_t>(memory.data()) % 64 / 4;
    uint32_t* const line = memory.data() + (16 - intoLine) % 16;
    for (int strength : kStrengths) {
      for (int offset = 0; offset < 16; ++offset) {
        const FrameBuffer original = RandomImage(v.width, v.height, 100 + offset);
        FrameBuffer expected = original;
        ReferenceBlur(16, strength).Apply(expected);
        for (BlendKernelLevel level : kLevels) {
          if (!BlendKernelLevelAvailable(level)) continue;
          uint32_t* const first = line + offset;
          for (int y = 0; y < v.height; ++y) {
            std::copy_n(original.pixels.begin() + y * v.width, v.width, first + y * v.stride);
          }
          std::vector<uint32_t> scratch;
          FilterBlur({first, v.width, v.height, v.stride, true}, 16, strength, scratch, level);
          FrameBuffer blurred(v.width, v.height);
          for (int y = 0; y < v.height; ++y) {
            std::copy_n(first + y * v.stride, v.width, blurred.pixels.begin() + y * v.width);
          }
          EXPECT_EQ(FirstDifference(blurred.View(), expected.View()), "")
              << v.width << "x" << v.height << " stride " << v.stride << " offset " << offset << " strength "
              << strength << " level " << static_cast<int>(level);
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
