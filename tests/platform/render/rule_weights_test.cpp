// The rule's weights as each build of the rule loop works them out, against
// the plain ones (the definition), bit for bit. White drawn opaque over
// black comes out as grey at exactly the weight, so the row shows them. The
// blending itself is checked with the blend loops.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/rule_blend.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;

// Every grey level, and random pixels of every alpha (a rule pixel's alpha
// does not count), under borders and bands from the extremes to the widest
// band the float division takes and past it, on rows with every kind of
// tail. Every band up to 300: the float division is off in its own way for
// each.
TEST(RuleWeightLoops, WeightsMatchThePlainOnes) {
  FrameBuffer allGreys(256, 1);
  for (int g = 0; g < 256; ++g) allGreys.pixels[g] = 0xFF000000u | g * 0x010101u;
  const FrameBuffer& greys = allGreys;
  const FrameBuffer random = RandomImage(1000, 1, 5);
  const FrameBuffer white(1000, 1, 0xFFFFFFFFu), black(1000, 1, 0xFF000000u);
  const int borders[] = {0, 1, 64, 128, 200, 254, 255, -5, 300};
  std::vector<int> bands = {1000, 4095, 4096, 100000, 0, -3};
  for (int band = 1; band <= 300; ++band) bands.push_back(band);
  const BlendParams over{BlendMode::Alpha};
  for (int border : borders) {
    for (int band : bands) {
      const RuleWeights weights(border, band);
      for (const FrameBuffer* rule : {&greys, &random}) {
        for (int n : {1, 7, 8, 9, 16, 23, 31, rule->width}) {
          for (BlendKernelLevel level : {BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512}) {
            if (!BlendKernelLevelAvailable(level)) continue;
            FrameBuffer shown = black;
            BlendRuleRow(over, shown.pixels.data(), white.pixels.data(), rule->pixels.data(), weights, n, true, level);
            for (int i = 0; i < n; ++i) {
              const uint32_t weight = weights.Of(rule->pixels[i]);
              ASSERT_EQ(shown.pixels[i], 0xFF000000u | weight * 0x010101u)
                  << "weight " << weight << " shown " << Hex(shown.pixels[i]) << " border " << border << " band " << band << " rule pixel " << Hex(rule->pixels[i]) << " level "
                  << static_cast<int>(level);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
