// The bilinear sampler of turned draws: every build alike, close to exact
// bilinear interpolation computed in floating point, and blending its
// samples as the reference blend does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "blend_reference.h"
#include "platform/render/affine_sampler.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;
using render_testing::ReferenceBlend;

const BlendMode kModes[] = {BlendMode::None,     BlendMode::Alpha,        BlendMode::Add,
                            BlendMode::Subtract, BlendMode::Multiply,     BlendMode::InvertSource,
                            BlendMode::MultiplyAlpha};

// A blend for the nth case of a test: the modes in turn, at full opacity
// and below.
BlendParams BlendOfCase(int n) {
  BlendParams params;
  params.mode = kModes[n % std::size(kModes)];
  params.opacity = n % 3 == 0 ? 255 : static_cast<uint8_t>(60 + n);
  return params;
}

// Blends the turn `m` of `source` into `area` of a target of random
// pixels: every build gives the reference blend of the plain loop's samples
// wherever the image reaches, within the area, and leaves every other
// pixel as it was, whatever params.opaqueSource says (the samples' alpha
// counts).
void ExpectEveryBuildBlendsAsTheReference(const Surface& source, bool opaque, const Affine& m, const PixelRect& area,
                                          const BlendParams& params, const std::string& label) {
  const int width = area.right + 3, height = area.bottom + 2;
  const FrameBuffer before = RandomImage(width, height, static_cast<uint32_t>(area.right * 7 + params.opacity));
  FrameBuffer expected = before;
  BlendParams reference = params;
  reference.opaqueSource = false;
  for (int y = area.top; y < area.bottom; ++y) {
    int left = 0, right = 0;
    if (!SourceReachInRow(m, source.width, source.height, y, left, right)) continue;
    left = std::max(left, area.left), right = std::min(right, area.right);
    if (left >= right) continue;
    std::vector<uint32_t> samples(right - left);
    SampleRowBilinear(source, opaque, m, y, left, right - left, samples.data(), BlendKernelLevel::Baseline);
    for (int x = left; x < right; ++x) {
      uint32_t& pixel = expected.pixels[static_cast<size_t>(y) * width + x];
      pixel = ReferenceBlend(reference, pixel, samples[x - left]);
    }
  }
  for (BlendKernelLevel level : {BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512}) {
    if (!BlendKernelLevelAvailable(level)) continue;
    FrameBuffer got = before;
    std::vector<uint32_t> scratch(area.width());
    BlendTurnedBilinear(params, source, opaque, m, {got.pixels.data(), width, height, width, true}, area,
                        scratch.data(), level);
    for (size_t i = 0; i < got.pixels.size(); ++i) {
      if (got.pixels[i] == expected.pixels[i]) continue;
      ASSERT_EQ(Hex(got.pixels[i]), Hex(expected.pixels[i]))
          << label << " at " << i % width << ", " << i / width << " level " << static_cast<int>(level) << " mode "
          << static_cast<int>(params.mode) << " opacity " << int{params.opacity} << " opaque " << opaque;
    }
  }
}

// Bilinear interpolation of premultiplied channels in floating point, with
// the weights cut to 7 bits as the sampler cuts them; taps outside the image
// are transparent. The sampler walks the row in 16.16 fixed point, so its
// weights may sit one 1/128 step away and neighbours far apart in value
// differ by up to 3.
uint32_t ExactSample(const FrameBuffer& f, double u, double v) {
  const double x = u - 0.5, y = v - 0.5;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = std::floor((x - x0) * 128) / 128, fy = std::floor((y - y0) * 128) / 128;
  auto tap = [&](int xi, int yi, int shift) -> double {
    if (xi < 0 || yi < 0 || xi >= f.width || yi >= f.height) return 0;
    return (f.pixels[static_cast<size_t>(yi) * f.width + xi] >> shift) & 0xFF;
  };
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double c = (tap(x0, y0, shift) * (1 - fx) + tap(x0 + 1, y0, shift) * fx) * (1 - fy) +
                     (tap(x0, y0 + 1, shift) * (1 - fx) + tap(x0 + 1, y0 + 1, shift) * fx) * fy;
    out |= static_cast<uint32_t>(std::lround(c)) << shift;
  }
  return out;
}

// Every row of `rows` that the turn `m` reaches in a `width` x `height`
// source, read as it is and as opaque: every build the machine has gives the
// plain loop's samples. Stops at the first difference; `label` names the
// case.
void ExpectEveryBuildSamplesAsThePlainLoop(const Surface& source, const Affine& m, int width, int height, int rows,
                                           const std::string& label) {
  for (int y = 0; y < rows; ++y) {
    int left = 0, right = 0;
    if (!SourceReachInRow(m, width, height, y, left, right)) continue;
    const int n = right - left;
    for (const bool opaque : {false, true}) {
      std::vector<uint32_t> plain(n);
      SampleRowBilinear(source, opaque, m, y, left, n, plain.data(), BlendKernelLevel::Baseline);
      for (BlendKernelLevel level : {BlendKernelLevel::Avx2, BlendKernelLevel::Avx512}) {
        if (!BlendKernelLevelAvailable(level)) continue;
        std::vector<uint32_t> fast(n);
        SampleRowBilinear(source, opaque, m, y, left, n, fast.data(), level);
        ASSERT_EQ(fast, plain) << label << " row " << y << " level " << static_cast<int>(level) << " opaque "
                               << opaque;
      }
    }
  }
}

// The samples as above, and every build blends them as the reference does
// (`blend`, the source read as opaque or not).
void ExpectEveryBuildAgrees(const Surface& source, const Affine& m, int width, int height, int rows,
                            const BlendParams& blend, bool blendOpaque, const std::string& label) {
  ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildSamplesAsThePlainLoop(source, m, width, height, rows, label));
  // Blended as taken, over an area that cuts off some of the rows' reach.
  ASSERT_NO_FATAL_FAILURE(
      ExpectEveryBuildBlendsAsTheReference(source, blendOpaque, m, {3, 2, rows + 60, rows - 2}, blend, label));
}

TEST(AffineSampler, BothBuildsAgreeAndStayCloseToExactBilinear) {
  std::mt19937 random(3);
  const FrameBuffer image = RandomImage(37, 23, 5);
  const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
  for (int trial = 0; trial < 40; ++trial) {
    const double angle = (random() % 6283) / 1000.0, scale = 0.5 + (random() % 200) / 100.0;
    const Affine imageToTarget = Affine::Translate(30 + random() % 10, 25 + random() % 10)
                                     .After(Affine::Rotate(angle))
                                     .After(Affine::Scale(scale, scale * 0.8))
                                     .After(Affine::Translate(-18.5, -11.5));
    const Affine m = imageToTarget.Inverse();
    // Read as opaque, too: every build forces alpha the same way.
    ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildSamplesAsThePlainLoop(source, m, image.width, image.height, 60,
                                                                  "trial " + std::to_string(trial)));
    for (int y = 0; y < 60; ++y) {
      int left = 0, right = 0;
      if (!SourceReachInRow(m, image.width, image.height, y, left, right)) continue;
      const int n = right - left;
      std::vector<uint32_t> plain(n);
      SampleRowBilinear(source, false, m, y, left, n, plain.data(), BlendKernelLevel::Baseline);
      for (int i = 0; i < n; ++i) {
        const PointF p = m.Apply({left + i + 0.5, y + 0.5});
        const uint32_t exact = ExactSample(image, p.x, p.y);
        for (int shift = 0; shift < 32; shift += 8) {
          ASSERT_LE(std::abs(static_cast<int>((plain[i] >> shift) & 0xFF) - static_cast<int>((exact >> shift) & 0xFF)),
                    3)
              << Hex(plain[i]) << " vs " << Hex(exact) << " trial " << trial;
        }
        // Still valid premultiplied pixels.
        const uint32_t a = plain[i] >> 24;
        ASSERT_LE((plain[i] >> 16) & 0xFF, a);
        ASSERT_LE((plain[i] >> 8) & 0xFF, a);
        ASSERT_LE(plain[i] & 0xFF, a);
      }
    }
  }
}

// The smallest sources, where nearly every tap lies past an edge: every
// build gives the plain loop's samples (a source one pixel wide leaves the
// widest build to the next one down).
TEST(AffineSampler, EveryBuildAgreesOnTheSmallestSources) {
  const int shapes[][2] = {{1, 7}, {7, 1}, {2, 2}, {3, 40}, {40, 2}};
  int drawn = 0;
  for (const auto& shape : shapes) {
    const FrameBuffer image = RandomImage(shape[0], shape[1], 9);
    const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
    for (const double angle : {0.4, 1.9, -2.8}) {
      const Affine m = Affine::Translate(30, 30)
                           .After(Affine::Rotate(angle))
                           .After(Affine::Scale(2.5, 2.5))
                           .After(Affine::Translate(-shape[0] / 2.0, -shape[1] / 2.0))
                           .Inverse();
      ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildAgrees(
          source, m, image.width, image.height, 70, BlendOfCase(drawn), drawn % 2 == 1,
          std::to_string(shape[0]) + "x" + std::to_string(shape[1]) + " angle " + std::to_string(angle)));
      ++drawn;
    }
  }
}

// Sources at the ends of the byte range (where a multiply-add could
// saturate), with whole-pixel steps (weights of 0) and quarter turns, some
// of them a window into a larger buffer whose surrounding pixels are bright:
// every build gives the plain loop's samples, so none reads past the window
// or takes the wrong row below.
TEST(AffineSampler, EveryBuildAgreesOnExtremePixelsAndWindows) {
  const int size = 70;
  FrameBuffer white(size, size, 0xFFFFFFFFu), checker(size, size, 0), framed(size + 6, size + 4, 0xFFFFFFFFu);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) checker.pixels[static_cast<size_t>(y) * size + x] = (x + y) % 2 ? 0xFFFFFFFFu : 0;
  }
  const FrameBuffer inner = RandomImage(size, size, 11);
  for (int y = 0; y < size; ++y) {
    std::copy_n(inner.pixels.begin() + static_cast<ptrdiff_t>(y) * size, size,
                framed.pixels.begin() + static_cast<ptrdiff_t>(y + 2) * framed.width + 3);
  }
  struct Case {
    const char* name;
    Surface source;
  };
  const Case cases[] = {
      {"white", {white.pixels.data(), size, size, size, true}},
      {"checker", {checker.pixels.data(), size, size, size, true}},
      {"window", {framed.pixels.data() + 2 * framed.width + 3, size, size, framed.width, true}},
  };
  const double quarter = std::acos(0.0);
  int drawn = 0;
  for (const Case& c : cases) {
    for (const double angle : {0.0, quarter, -quarter, 2 * quarter, 0.001, 0.6, 2.2}) {
      for (const double scale : {1.0, 1.5, 3.0}) {
        const Affine m = Affine::Translate(110.25, 100.5)
                             .After(Affine::Rotate(angle))
                             .After(Affine::Scale(scale, scale))
                             .After(Affine::Translate(-size / 2.0, -size / 2.0))
                             .Inverse();
        ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildAgrees(
            c.source, m, size, size, 220, BlendOfCase(drawn), drawn % 2 == 1,
            std::string(c.name) + " angle " + std::to_string(angle) + " scale " + std::to_string(scale)));
        ++drawn;
      }
    }
  }
}

// Every mode, tinted or not, at full opacity and below, over a turned
// image and its faded edges: each build blends the samples as it takes
// them exactly as the reference blends the plain loop's samples.
TEST(AffineSampler, EveryBuildBlendsItsSamplesAsTheReferenceDoes) {
  std::mt19937 random(5);
  const FrameBuffer image = RandomImage(45, 29, 13);
  const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
  for (const double angle : {0.35, 2.5, -1.2}) {
    const Affine m = Affine::Translate(40, 36)
                         .After(Affine::Rotate(angle))
                         .After(Affine::Scale(1.5, 1.2))
                         .After(Affine::Translate(-22.5, -14.5))
                         .Inverse();
    for (BlendMode mode : kModes) {
      for (int variant = 0; variant < 4; ++variant) {
        BlendParams params;
        params.mode = mode;
        if (variant & 1) params.red = 200, params.green = 90, params.blue = 255;
        params.opacity = variant & 2 ? static_cast<uint8_t>(random() % 255) : 255;
        params.opaqueSource = variant == 3;  // not read: the samples' alpha counts
        for (const bool opaque : {false, true}) {
          ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildBlendsAsTheReference(source, opaque, m, {0, 0, 80, 76}, params,
                                                                       "angle " + std::to_string(angle)));
        }
      }
    }
  }
}

// Plain multiply darkens the target even under a transparent sample, so a
// build that draws one pixel more or less than a row's reach shows it.
// Over many maps, the extreme ones too (steep, nearly flat, rows parallel
// to a source axis, mirrored, tiny and huge scales, the image off the
// area), and areas whose rows do not come in whole eights: every build
// draws each row's reach exactly.
TEST(AffineSampler, EveryBuildDrawsEachRowsReachExactly) {
  std::mt19937 random(17);
  const FrameBuffer image = RandomImage(31, 19, 19);
  const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
  std::vector<Affine> maps = {
      {0, -1, 40, 1, 0, 2},          // a quarter turn: rows parallel to the source's columns
      {1, 0, -3.5, 0, 1, -4},        // rows parallel to the source's rows
      {-0.5, 1e-12, 30, -1e-12, 0.5, 12},
      {2e-9, -0.25, 9, 0.25, 2e-9, -2},
      {40, 3, -600, -3, 40, 100},    // 40 source pixels a target pixel
      {0.01, 0.02, 5, -0.02, 0.01, 8},
      {0.7, 0.7, -5000, -0.7, 0.7, 3},  // the image far off the area
      {-0.3, 0.8, 20, 0.8, 0.3, -30},   // mirrored
  };
  for (int trial = 0; trial < 40; ++trial) {
    const double angle = (random() % 6283) / 1000.0, scale = std::exp((static_cast<int>(random() % 600) - 300) / 100.0);
    maps.push_back(Affine::Translate(random() % 40, random() % 30)
                       .After(Affine::Rotate(angle))
                       .After(Affine::Scale(scale, random() % 2 ? scale : -scale * 0.7))
                       .After(Affine::Translate(-15.25, -9.5))
                       .Inverse());
  }
  BlendParams multiply;
  multiply.mode = BlendMode::Multiply;
  int n = 0;
  for (const Affine& m : maps) {
    for (const PixelRect& area : {PixelRect{0, 0, 70, 61}, PixelRect{5, 3, 50, 14}, PixelRect{2, 7, 64, 8}}) {
      ASSERT_NO_FATAL_FAILURE(ExpectEveryBuildBlendsAsTheReference(source, n % 2 == 1, m, area, multiply,
                                                                   "map " + std::to_string(n / 3)));
      ++n;
    }
  }
}

TEST(AffineSampler, RowsOutsideTheImageReachNothing) {
  const Affine m = Affine::Translate(5, 5).After(Affine::Rotate(0.7)).Inverse();
  int left = 0, right = 0;
  EXPECT_FALSE(SourceReachInRow(m, 10, 10, -50, left, right));
  EXPECT_TRUE(SourceReachInRow(m, 10, 10, 10, left, right));
  EXPECT_LT(left, right);
}

}  // namespace
}  // namespace platform
