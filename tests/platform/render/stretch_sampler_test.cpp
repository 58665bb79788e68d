// The two-pass stretch in every build this CPU has: its samples are the
// plain loop's (itself checked against pixman in fixed_samplers_test), and
// a draw that blends each vector of samples as it takes them leaves the
// pixels that blending the plain loop's rows by the reference gives.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "blend_reference.h"
#include "platform/render/compositor.h"
#include "platform/render/fixed_samplers.h"
#include "platform/render/fixed_walk.h"
#include "platform/render/stretch_sampler.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;
using render_testing::ReferenceBlend;

std::vector<BlendKernelLevel> LevelsHere(std::vector<BlendKernelLevel> wanted) {
  std::vector<BlendKernelLevel> levels;
  for (BlendKernelLevel level : wanted) {
    if (BlendKernelLevelAvailable(level)) levels.push_back(level);
  }
  return levels;
}

// A random stretch of a random source: up and down (so blocks of samples
// that fit one window of mixed-down columns and blocks that do not),
// flipped, reaching past every edge, on sources down to two pixels wide or
// high, and rows of every length around a vector's.
struct RandomStretch {
  FrameBuffer image;
  Surface source;
  Affine toTarget;
  PixelRect area;

  RandomStretch(std::mt19937& random, int targetWidth, int targetHeight, uint32_t seed) {
    const int w = 2 + static_cast<int>(random() % 40), h = 2 + static_cast<int>(random() % 30);
    image = RandomImage(w, h, seed);
    source = {image.pixels.data(), w, h, w, true};
    auto factor = [&] { return (random() % 2 ? 1 : -1) * (0.2 + (random() % 400) / 100.0); };
    toTarget = {factor(), 0, (random() % 2000) / 10.0 - 50, 0, factor(), (random() % 1000) / 10.0 - 20};
    area = Compositor::Footprint({nullptr, targetWidth, targetHeight, targetWidth, true}, source, toTarget);
  }
};

TEST(StretchSampler, EveryBuildGivesThePlainLoopsSamples) {
  const auto levels = LevelsHere({BlendKernelLevel::Avx2, BlendKernelLevel::Avx512});
  if (levels.empty()) GTEST_SKIP() << "no vector build here";
  std::mt19937 random(8);
  StretchSampler stretch;  // one for every draw, as the compositor keeps it
  for (int trial = 0; trial < 300; ++trial) {
    const RandomStretch draw(random, 1 + static_cast<int>(random() % 150), 60, trial);
    if (draw.area.empty()) continue;
    const auto map = FixedMap::Of(draw.toTarget.Inverse(), draw.area);
    ASSERT_TRUE(map);
    const bool opaque = trial % 3 == 0;
    const int w = draw.area.width();
    std::vector<uint32_t> got(static_cast<size_t>(w)), want(static_cast<size_t>(w));
    for (BlendKernelLevel level : levels) {
      stretch.Prepare(draw.source, opaque, *map, draw.area, level);
      for (int y = draw.area.top; y < draw.area.bottom; ++y) {
        stretch.SampleRow(y, got.data());
        SampleRowBilinearPadded(draw.source, opaque, map->Row(draw.area.left, y), w, want.data(),
                                BlendKernelLevel::Baseline);
        for (int i = 0; i < w; ++i) {
          ASSERT_EQ(Hex(got[i]), Hex(want[i])) << "trial " << trial << " level " << static_cast<int>(level) << " at "
                                               << draw.area.left + i << "," << y;
        }
      }
    }
  }
}

// Draws of one size and phase share the columns' plan; one as wide but
// from a narrower source (whose pairs stop at its own edge) or from a
// different vector build must not take it.
TEST(StretchSampler, DrawsShareColumnPlansOnlyWhereTheColumnsAreTheSame) {
  const auto levels = LevelsHere({BlendKernelLevel::Avx2, BlendKernelLevel::Avx512});
  if (levels.empty()) GTEST_SKIP() << "no vector build here";
  const FrameBuffer images[] = {RandomImage(32, 32, 1), RandomImage(32, 20, 2), RandomImage(20, 32, 3),
                                RandomImage(32, 32, 4)};
  const Affine toTarget{1.5, 0, 24, 0, 1.5, 12};
  const PixelRect area = Compositor::Footprint({nullptr, 120, 80, 120, true}, {nullptr, 32, 32, 32, true}, toTarget);
  const auto map = FixedMap::Of(toTarget.Inverse(), area);
  ASSERT_TRUE(map);
  StretchSampler stretch;
  std::vector<uint32_t> got(static_cast<size_t>(area.width())), want(got.size());
  for (int round = 0; round < 2; ++round) {
    for (BlendKernelLevel level : levels) {
      for (const FrameBuffer& image : images) {
        const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
        stretch.Prepare(source, false, *map, area, level);
        for (int y = area.top; y < area.bottom; ++y) {
          stretch.SampleRow(y, got.data());
          SampleRowBilinearPadded(source, false, map->Row(area.left, y), area.width(), want.data(),
                                  BlendKernelLevel::Baseline);
          ASSERT_EQ(got, want) << image.width << "x" << image.height << " level " << static_cast<int>(level)
                               << " row " << y;
        }
      }
    }
  }
}

// Every mode, with and without a tint, at full and partial opacity, from
// sources with and without their alpha; some sources transparent over
// whole vectors (which the loops skip, except in plain multiply), some
// opaque all over though drawn with their alpha (whose samples replace the
// target where the blend would give them unchanged). Pixels outside the
// area stay as they were.
TEST(StretchSampler, DrawsBlendEachRowAsTheReferenceDoes) {
  const BlendMode modes[] = {BlendMode::None,     BlendMode::Alpha,        BlendMode::Add,
                             BlendMode::Subtract, BlendMode::Multiply,     BlendMode::InvertSource,
                             BlendMode::MultiplyAlpha};
  const auto levels =
      LevelsHere({BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512});
  constexpr int kWidth = 90, kHeight = 40;
  const FrameBuffer background = RandomImage(kWidth, kHeight, 99);
  std::mt19937 random(21);
  StretchSampler stretch;
  for (int trial = 0; trial < 24; ++trial) {
    RandomStretch draw(random, kWidth, kHeight, 300 + trial);
    if (trial % 4 == 0) {
      // Its left half clear, stretched over whole vectors.
      for (int y = 0; y < draw.source.height; ++y) {
        for (int x = 0; x < draw.source.width / 2; ++x) draw.source.At(x, y) = 0;
      }
      draw.toTarget = Affine{2.5, 0, 0.3, 0, 1.5, 0.2};
      draw.area = Compositor::Footprint({nullptr, kWidth, kHeight, kWidth, true}, draw.source, draw.toTarget);
    }
    if (trial % 4 == 1) {
      for (uint32_t& pixel : draw.image.pixels) pixel |= 0xFF000000u;
    }
    if (draw.area.empty()) continue;
    const auto map = FixedMap::Of(draw.toTarget.Inverse(), draw.area);
    ASSERT_TRUE(map);
    for (BlendMode mode : modes) {
      for (int variant = 0; variant < 8; ++variant) {
        BlendParams params;
        params.mode = mode;
        params.opaqueSource = variant & 1;
        if (variant & 2) params.red = 90, params.green = 200, params.blue = 10;
        params.opacity = variant & 4 ? 140 : 255;
        FrameBuffer expected = FrameBuffer::CopyOf(background.View());
        std::vector<uint32_t> samples(static_cast<size_t>(draw.area.width()));
        for (int y = draw.area.top; y < draw.area.bottom; ++y) {
          SampleRowBilinearPadded(draw.source, params.opaqueSource, map->Row(draw.area.left, y), draw.area.width(),
                                  samples.data(), BlendKernelLevel::Baseline);
          for (int x = draw.area.left; x < draw.area.right; ++x) {
            uint32_t& pixel = expected.pixels[static_cast<size_t>(y) * kWidth + x];
            pixel = ReferenceBlend(params, pixel, samples[static_cast<size_t>(x - draw.area.left)]);
          }
        }
        for (BlendKernelLevel level : levels) {
          FrameBuffer got = FrameBuffer::CopyOf(background.View());
          stretch.Prepare(draw.source, params.opaqueSource, *map, draw.area, level);
          stretch.BlendInto({got.pixels.data(), kWidth, kHeight, kWidth, true}, params);
          ASSERT_EQ(render_testing::FirstDifference(got.View(), expected.View()), "")
              << "trial " << trial << " mode " << static_cast<int>(mode) << " variant " << variant << " level "
              << static_cast<int>(level);
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
