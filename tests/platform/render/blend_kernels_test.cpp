/*
 * Holds the row-blending loops and the renderer's whole draws to a per-pixel reference blend,
 * exactly and for every blend mode in the table. Each row test draws random pixels, keeps a copy
 * of the target, runs each kernel level the machine offers on that same target, and compares every
 * pixel with the reference computed from the copy. The last test goes through the renderer
 * instead, setting blend state, drawing a partly clipped sprite and checking the entire screen.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "blend_reference.h"
#include "platform/render/blend_kernels.h"
#include "platform/render/renderer.h"
#include "platform/render/rule_blend.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;
using render_testing::ReferenceBlend;

struct ModeCase {
  BlendMode mode;
  const char* name;
};

// googletest finds this by argument-dependent lookup and prints a failing case by its mode's name
// rather than as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }


const ModeCase kModes[] = {
    {BlendMode::None, "None"},         {BlendMode::Alpha, "Alpha"},
    {BlendMode::Add, "Add"},           {BlendMode::Subtract, "Subtract"},
    {BlendMode::Multiply, "Multiply"}, {BlendMode::InvertSource, "InvertSource"},
    {BlendMode::MultiplyAlpha, "MultiplyAlpha"},
};

const BlendKernelLevel kLevels[] = {BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512};

class BlendLoops : public ::testing::TestWithParam<ModeCase> {};

// Rows of every length from 1 to 40 (so every tail of the 4-, 8- and
// 16-pixel loops is met), tinted and not, with and without the source's alpha.
TEST_P(BlendLoops, MatchTheReferenceBitForBitOnRandomRows) {
  std::mt19937 random(7);
  for (int n = 1; n <= 40; ++n) {
    for (int variant = 0; variant < 4; ++variant) {
      BlendParams p;
      p.mode = GetParam().mode;
      // Bit 0 of the variant makes the source opaque and bit 1 tints it, so variant 3 does both.
      p.opaqueSource = variant & 1;
      if (variant & 2) p.red = random() % 256, p.green = random() % 256, p.blue = random() % 256;
      // Lengths 5, 10 and so on up to 40 run at full opacity, which a random draw would seldom
      // hit; the rest take a random one.
      p.opacity = n % 5 == 0 ? 255 : random() % 256;
      const FrameBuffer src = RandomImage(n, 1, random());
      FrameBuffer dst = RandomImage(n, 1, random());
      const FrameBuffer before = dst;
      for (BlendKernelLevel level : kLevels) {
        if (!BlendKernelLevelAvailable(level)) continue;
        // BlendRow writes in place, so the target is restored for each level; otherwise the second
        // would blend over the first one's result.
        dst = before;
        BlendRow(p, dst.pixels.data(), src.pixels.data(), n, level);
        for (int i = 0; i < n; ++i) {
          ASSERT_EQ(Hex(dst.pixels[i]), Hex(ReferenceBlend(p, before.pixels[i], src.pixels[i])))
              << "length " << n << " pixel " << i << " variant " << variant << " level " << static_cast<int>(level)
              << " src " << Hex(src.pixels[i]) << " dst " << Hex(before.pixels[i]);
        }
      }
    }
  }
}

TEST_P(BlendLoops, SolidRowsMatchTheReference) {
  std::mt19937 random(11);
  // Lengths below, at and just past four pixels, and one past sixteen, leave different tails.
  for (int n : {1, 3, 4, 5, 17}) {
    BlendParams p;
    p.mode = GetParam().mode;
    p.opacity = random() % 256;
    p.red = 200;
    // Premultiplied: alpha 128 with red 64, green 32 and blue 16, none above the alpha.
    const uint32_t colour = 0x80402010;
    const FrameBuffer before = RandomImage(n, 1, random());
    for (BlendKernelLevel level : kLevels) {
      if (!BlendKernelLevelAvailable(level)) continue;
      FrameBuffer dst = before;
      BlendSolidRow(p, dst.pixels.data(), colour, n, level);
      for (int i = 0; i < n; ++i) ASSERT_EQ(Hex(dst.pixels[i]), Hex(ReferenceBlend(p, before.pixels[i], colour)));
    }
  }
}

// A row drawn through a rule image: each source pixel, alpha forced first
// when the draw is opaque, times the weight of the rule pixel under it /
// 255, then blended as a source with alpha. Whole vectors of rule pixels
// that let nothing or everything through are met too.
TEST_P(BlendLoops, RuleRowsMatchTheReference) {
  std::mt19937 random(13);
  const RuleWeights weights(128, 64);  // black lets nothing through, white everything
  for (int n = 1; n <= 40; ++n) {
    for (int variant = 0; variant < 4; ++variant) {
      BlendParams p;
      p.mode = GetParam().mode;
      const bool forceOpaque = variant & 1;
      if (variant & 2) p.red = random() % 256, p.green = random() % 256, p.blue = random() % 256;
      p.opacity = n % 5 == 0 ? 255 : random() % 256;
      p.opaqueSource = random() % 2;  // never read: the weighted alpha counts
      const FrameBuffer src = RandomImage(n, 1, random());
      const FrameBuffer before = RandomImage(n, 1, random());
      FrameBuffer rule = RandomImage(n, 1, random());
      for (int i = 0; i < n; ++i) {
        // Blocks of sixteen pixels share a kind, so a full vector can be uniform. At n = 40,
        // pixels 0 to 15 are black, 16 to 31 white and 32 to 39 stay random; at n = 18 both blocks
        // stay random.
        const int kind = (i / 16 + n) % 4;
        if (kind < 2) rule.pixels[i] = kind == 0 ? 0xFF000000u : 0xFFFFFFFFu;
      }
      BlendParams asAlpha = p;
      asAlpha.opaqueSource = false;
      for (BlendKernelLevel level : kLevels) {
        if (!BlendKernelLevelAvailable(level)) continue;
        FrameBuffer dst = before;
        BlendRuleRow(p, dst.pixels.data(), src.pixels.data(), rule.pixels.data(), weights, n, forceOpaque, level);
        for (int i = 0; i < n; ++i) {
          // Alpha is forced before weighting, so a weight of 0 still clears the pixel; forced
          // afterwards, it would come out opaque black.
          const uint32_t s = src.pixels[i] | (forceOpaque ? 0xFF000000u : 0);
          const uint32_t weight = weights.Of(rule.pixels[i]);
          uint32_t weighted = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            weighted |= render_testing::Mul255((s >> shift) & 0xFF, weight) << shift;
          }
          ASSERT_EQ(Hex(dst.pixels[i]), Hex(ReferenceBlend(asAlpha, before.pixels[i], weighted)))
              << "length " << n << " pixel " << i << " variant " << variant << " weight " << weight << " level "
              << static_cast<int>(level) << " src " << Hex(src.pixels[i]) << " dst " << Hex(before.pixels[i]);
        }
      }
    }
  }
}

// The whole draw at an integer position: pixman's paths (none, alpha, add
// without a tint) and ours must both give the reference's pixels.
TEST_P(BlendLoops, WholeDrawsMatchTheReference) {
  HandleRegistry handles;
  Renderer renderer(handles, 37, 29);
  const FrameBuffer background = RandomImage(37, 29, 3);
  const FrameBuffer sprite = RandomImage(23, 17, 4);
  for (int variant = 0; variant < 4; ++variant) {
    const bool transparent = variant & 1;
    const bool tinted = variant & 2;
    // A view of the renderer's own pixels: the background is copied in through it before each
    // draw, wiping the last variant's result, and the outcome is read back through it.
    Surface screen = renderer.PixelsOf(Renderer::kScreen);
    std::copy(background.pixels.begin(), background.pixels.end(), screen.pixels);
    const int image = renderer.AddImagePixels(sprite.View(), true);
    ASSERT_TRUE(renderer.SetBlendMode(static_cast<int>(GetParam().mode), 177));
    renderer.SetDrawBrightness(tinted ? 90 : 255, 255, tinted ? 10 : 255);
    // The 23 by 17 sprite shows its columns 0 to 16 at x 20 to 36 and its rows 5 to 16 at y 0 to
    // 11.
    renderer.DrawImage(20, -5, image, transparent);  // partly outside on the right and the top

    BlendParams p;
    p.mode = GetParam().mode;
    p.opacity = 177;
    p.red = tinted ? 90 : 255;
    p.blue = tinted ? 10 : 255;
    p.opaqueSource = !transparent;
    for (int y = 0; y < 29; ++y) {
      for (int x = 0; x < 37; ++x) {
        const uint32_t before = background.pixels[y * 37 + x];
        const int sx = x - 20, sy = y + 5;
        uint32_t expected = before;
        if (sx >= 0 && sx < 23 && sy >= 0 && sy < 17) expected = ReferenceBlend(p, before, sprite.pixels[sy * 23 + sx]);
        ASSERT_EQ(Hex(screen.At(x, y)), Hex(expected)) << "at " << x << "," << y << " variant " << variant;
      }
    }
  }
}

// googletest builds the test names from this, so each name must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Modes, BlendLoops, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
