// The samplers that stand in for pixman's stretched-bilinear and
// turned-nearest draws: every sample the same bytes as pixman's own
// resampling of the same draw, in both builds, and whole draws through the
// compositor the same pixels as pixman compositing them.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>
#include <vector>

#include "platform/render/compositor.h"
#include "platform/render/fixed_samplers.h"
#include "platform/render/fixed_walk.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;

// Holds one reference to a pixman image and drops it at the end of the scope, also when a failed
// ASSERT leaves the test early. The pointer may be null, which stands for a draw without a mask.
// Copying is off because two holders would each drop the same single reference.
struct PixmanImage {
  pixman_image_t* image;
  explicit PixmanImage(pixman_image_t* i) : image(i) {}
  ~PixmanImage() {
    if (image) pixman_image_unref(image);
  }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;
};

// Pixman works on the caller's own memory, so the pixels must outlive the returned image, and a
// draw into it writes straight to them. The stride comes in pixels and pixman wants bytes, hence
// the 4. With opaque set, the x8 format makes pixman ignore the top byte and take each pixel as
// fully covering.
pixman_image_t* Wrap(uint32_t* pixels, int w, int h, int stride, bool opaque) {
  return pixman_image_create_bits_no_clear(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, pixels, stride * 4);
}

// The composites here start at source position 0,0, so the area's corner is folded into the matrix
// instead. The shift is applied first: with an area starting at 3,2, local pixel 0,0 is sampled
// where target pixel 3,2 falls.
void Transform(pixman_image_t* image, const Affine& targetToSource, const PixelRect& area, bool bilinear) {
  int32_t e[2][3];
  FixedEntries(targetToSource.After(Affine::Translate(area.left, area.top)), e);
  pixman_transform_t t{};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) t.matrix[r][c] = e[r][c];
  }
  // The matrix starts zeroed and the loop fills two rows, so this entry completes the bottom row
  // 0, 0, 1 of an affine map.
  t.matrix[2][2] = pixman_fixed_1;
  pixman_image_set_transform(image, &t);
  pixman_image_set_filter(image, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  // Beyond the source's edge a stretch repeats the nearest edge pixel, while a turn reads
  // transparent zero.
  pixman_image_set_repeat(image, bilinear ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
}

// The area's samples as pixman takes them.
std::vector<uint32_t> PixmanSamples(const FrameBuffer& source, bool opaque, const Affine& targetToSource,
                                    const PixelRect& area, bool bilinear) {
  // The filler is not zero, so a pixel that pixman left unwritten could not pass for a transparent
  // sample.
  std::vector<uint32_t> out(static_cast<size_t>(area.width()) * area.height(), 0x12345678u);
  PixmanImage src(Wrap(const_cast<uint32_t*>(source.pixels.data()), source.width, source.height, source.width, opaque));
  Transform(src.image, targetToSource, area, bilinear);
  PixmanImage dst(Wrap(out.data(), area.width(), area.height(), area.width(), false));
  // SRC without a mask stores the samples unblended, so the output holds just what the filter
  // gave.
  pixman_image_composite32(PIXMAN_OP_SRC, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, area.width(),
                           area.height());
  return out;
}

// One placement of a source image. The tests invert sourceToTarget where a sampler needs the way
// back, and bilinear picks the filter together with what lies beyond the edge.
struct Case {
  const char* name;
  int width, height;
  Affine sourceToTarget;
  bool bilinear;
};

// Stretches (up, down, flipped, off the pixel grid) filtered, and turns
// unfiltered; sources down to one pixel, where every tap is an edge.
std::vector<Case> Cases() {
  // After applies its argument first: this scales, then rotates, then shifts.
  const Affine turn = Affine::Translate(31.3, 20.6).After(Affine::Rotate(0.7)).After(Affine::Scale(1.3, 0.9));
  return {
      {"up 1.5", 16, 16, Affine{1.5, 0, 3.25, 0, 1.5, 2.5}, true},
      {"up 2.37 uneven", 13, 9, Affine{2.37, 0, -4.1, 0, 1.83, 7.77}, true},
      {"down 0.6", 40, 30, Affine{0.6, 0, 1.1, 0, 0.45, 0.3}, true},
      {"flipped", 13, 9, Affine{-1.7, 0, 40.2, 0, -2.1, 30.9}, true},
      {"huge up", 3, 2, Affine{23.5, 0, 0.5, 0, 19.25, -3.0}, true},
      {"one pixel", 1, 1, Affine{9.5, 0, 2.3, 0, 7.0, 1.1}, true},
      {"one row", 7, 1, Affine{3.1, 0, 0.2, 0, 5.0, 0.7}, true},
      {"one column", 1, 6, Affine{4.0, 0, 1.0, 0, 2.9, 0.1}, true},
      {"turned", 13, 9, turn, false},
      {"turned half", 24, 17, Affine::Translate(20, 15).After(Affine::Rotate(3.14159265 / 2)), false},
      {"turned small", 1, 3, Affine::Translate(5.5, 2.25).After(Affine::Rotate(-2.2)).After(Affine::Scale(3, 3)), false},
      {"turned sheared", 20, 11, Affine{1.2, 0.8, 3.3, -0.4, 1.6, 9.9}, false},
  };
}

TEST(FixedSamplers, EverySampleIsPixmans) {
  for (const Case& c : Cases()) {
    for (bool opaque : {false, true}) {
      const FrameBuffer image = RandomImage(c.width, c.height, 11);
      const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
      // This target has no pixels because nothing is drawn here; it is only passed to Footprint.
      const Surface target{nullptr, 64, 48, 64, true};
      const PixelRect area = Compositor::Footprint(target, source, c.sourceToTarget);
      // An empty area would let the loops below run zero times and the case pass without comparing
      // a sample.
      ASSERT_FALSE(area.empty()) << c.name;
      const Affine back = c.sourceToTarget.Inverse();
      const std::vector<uint32_t> expected = PixmanSamples(image, opaque, back, area, c.bilinear);
      // Built from the same inverse and area as the expected samples, so both sides round the same
      // numbers to fixed point.
      const auto map = FixedMap::Of(back, area);
      ASSERT_TRUE(map) << c.name;
      const int w = area.width();
      for (int y = area.top; y < area.bottom; ++y) {
        // The expected samples are numbered from the area's corner, not the target's: with w = 10,
        // the row two below area.top starts at index 20.
        const uint32_t* want = expected.data() + static_cast<size_t>(y - area.top) * w;
        std::vector<uint32_t> got(static_cast<size_t>(w));
        std::vector<BlendKernelLevel> levels = {BlendKernelLevel::Baseline};
        // The AVX2 build may run only where the processor has those instructions; elsewhere the
        // baseline is checked alone.
        if (BlendKernelLevelAvailable(BlendKernelLevel::Avx2)) levels.push_back(BlendKernelLevel::Avx2);
        if (c.bilinear) {
          for (BlendKernelLevel level : levels) {
            SampleRowBilinearPadded(source, opaque, map->Row(area.left, y), w, got.data(), level);
            for (int i = 0; i < w; ++i) {
              ASSERT_EQ(Hex(got[i]), Hex(want[i])) << c.name << (opaque ? " opaque" : "") << " level "
                                                   << static_cast<int>(level) << " at " << area.left + i << "," << y;
            }
          }
        } else {
          SampleRowNearest(source, opaque, map->Row(area.left, y), w, got.data());
          int from = 0, to = 0;
          // The steps inside the source form the half-open range [from, to).
          NearestInsideSteps(source, map->Row(area.left, y), w, from, to);
          for (int i = 0; i < w; ++i) {
            ASSERT_EQ(Hex(got[i]), Hex(want[i])) << c.name << (opaque ? " opaque" : "") << " at " << area.left + i
                                                 << "," << y;
            // This holds one way only: a step outside the range must be exactly zero, but one
            // inside may be zero too, as a transparent source pixel is.
            if (i < from || i >= to) {
              ASSERT_EQ(got[i], 0u) << c.name << " outside at " << area.left + i << "," << y;
            }
          }
        }
      }
    }
  }
}

// Long rows through the vector loop: every start and length of its tail,
// against the plain loop (itself checked against pixman above).
TEST(FixedSamplers, BothBilinearBuildsAgreeOnLongRows) {
  if (!BlendKernelLevelAvailable(BlendKernelLevel::Avx2)) GTEST_SKIP() << "no AVX2 here";
  // A fixed seed, so a failing trial number names the same row on the next run.
  std::mt19937 random(5);
  const FrameBuffer image = RandomImage(37, 23, 3);
  const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
  for (int trial = 0; trial < 200; ++trial) {
    // Positions have sixteen fraction bits. The row starts at -10 up to just under 50 across a
    // source 37 wide, and at -8 up to just under 32 down its 23 rows, so the padded edges are met
    // on both sides.
    const int32_t u = static_cast<int32_t>(random() % (60 << 16)) - (10 << 16);
    const int32_t v = static_cast<int32_t>(random() % (40 << 16)) - (8 << 16);
    // Steps run from -1 to just under 2 pixels, so some rows are read backwards. Odd trials keep
    // to one source height, as a plain stretch does; even ones drift by up to a quarter pixel a
    // step.
    const int32_t du = static_cast<int32_t>(random() % (3 << 16)) - (1 << 16);
    const int32_t dv = trial % 2 ? 0 : static_cast<int32_t>(random() % (1 << 15)) - (1 << 14);
    const int count = 1 + static_cast<int>(random() % 70);
    std::vector<uint32_t> fast(count), plain(count);
    for (bool opaque : {false, true}) {
      SampleRowBilinearPadded(source, opaque, {u, v, du, dv}, count, fast.data(), BlendKernelLevel::Avx2);
      SampleRowBilinearPadded(source, opaque, {u, v, du, dv}, count, plain.data(), BlendKernelLevel::Baseline);
      ASSERT_EQ(fast, plain) << "trial " << trial;
    }
  }
}

// Whole draws: the compositor's pixels against pixman compositing the same
// draw (OVER, or ADD, through an opacity mask).
TEST(FixedSamplers, DrawsMatchPixmanCompositing) {
  struct Blend {
    BlendMode mode;
    int opacity;
    pixman_op_t op;  // a stretch's; a turn's copy is OVER, keeping what lies outside
    bool transparent;
  };
  const Blend blends[] = {{BlendMode::Alpha, 255, PIXMAN_OP_OVER, true},
                          {BlendMode::Alpha, 97, PIXMAN_OP_OVER, true},
                          {BlendMode::Add, 180, PIXMAN_OP_ADD, true},
                          {BlendMode::Add, 77, PIXMAN_OP_ADD, false},
                          {BlendMode::Alpha, 200, PIXMAN_OP_OVER, false},
                          {BlendMode::None, 255, PIXMAN_OP_OVER, true},
                          {BlendMode::None, 255, PIXMAN_OP_SRC, false}};
  for (const Case& c : Cases()) {
    for (const Blend& b : blends) {
      const FrameBuffer image = RandomImage(c.width, c.height, 17);
      const FrameBuffer background = RandomImage(64, 48, 19);
      // Two separate copies of one background, so both draws blend over the same pixels.
      FrameBuffer ours = FrameBuffer::CopyOf(background.View()), theirs = FrameBuffer::CopyOf(background.View());
      const Surface source{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, true};
      const Surface target{ours.pixels.data(), 64, 48, 64, true};
      DrawState state;
      state.blend = b.mode;
      state.opacity = b.opacity;
      state.sampling = c.bilinear ? Sampling::Bilinear : Sampling::Nearest;
      Compositor compositor;
      const PixelRect area = compositor.DrawImage(target, source, c.sourceToTarget, state, b.transparent);
      ASSERT_FALSE(area.empty()) << c.name;

      PixmanImage src(
          Wrap(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width, !b.transparent));
      // A turned picture does not fill its area, and the samples outside it are transparent zero.
      // SRC would write those zeros over the background; OVER leaves it alone there and, the
      // source being opaque, still replaces everything inside.
      const pixman_op_t op = b.op == PIXMAN_OP_SRC && !c.bilinear ? PIXMAN_OP_OVER : b.op;
      Transform(src.image, c.sourceToTarget.Inverse(), area, c.bilinear);
      PixmanImage dst(Wrap(theirs.pixels.data(), 64, 48, 64, false));
      // Widens 0..255 to pixman's 0..65535 by repeating the byte: 97 becomes 24929, or 0x6161, and
      // 255 becomes 65535.
      const uint16_t a = static_cast<uint16_t>(b.opacity * 257);
      const pixman_color_t colour{a, a, a, a};
      // Without blending, or at full opacity, there is no mask at all, and the holder keeps null.
      PixmanImage mask(b.mode == BlendMode::None || b.opacity == 255 ? nullptr : pixman_image_create_solid_fill(&colour));
      // The source starts at 0,0 because Transform has already moved the area's corner into the
      // matrix; only the destination is given the corner.
      pixman_image_composite32(op, src.image, mask.image, dst.image, 0, 0, 0, 0, area.left, area.top, area.width(),
                               area.height());
      // The whole 64 x 48 target is compared, so a pixel changed outside the area fails too.
      EXPECT_EQ(render_testing::FirstDifference(ours.View(), theirs.View()), "")
          << c.name << " mode " << static_cast<int>(b.mode) << " opacity " << b.opacity
          << (b.transparent ? "" : " opaque");
    }
  }
}

// Points far off in fixed point are left to pixman rather than wrapped.
TEST(FixedSamplers, MapsTooLargeForFixedPointAreRefused) {
  // With sixteen fraction bits, 2^30 stands for 16384 source pixels. The first map reaches about
  // 210 and passes. The second starts at 20000, over the bound at once. The third starts at 0 but
  // moves 9000 a pixel, so it is over after two steps.
  const PixelRect area{0, 0, 100, 100};
  EXPECT_TRUE(FixedMap::Of(Affine{2, 0, 10, 0, 2, 10}, area));
  EXPECT_FALSE(FixedMap::Of(Affine{2, 0, 20000, 0, 2, 10}, area));
  EXPECT_FALSE(FixedMap::Of(Affine{9000, 0, 0, 0, 1, 0}, area));  // the row's far end runs past 2^30
}

}  // namespace
}  // namespace platform
