// The rule's weights: the AVX2 loop against the plain one (the
// definition), bit for bit. The draw through them is checked with the
// blend loops.
#include <gtest/gtest.h>

#include <random>

#include "platform/render/rule_weights.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;
using render_testing::RandomImage;

class RuleWeightLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BlendKernelLevelAvailable(BlendKernelLevel::Avx2)) GTEST_SKIP() << "no AVX2 here";
  }
};

// Every grey level under borders and bands from the extremes to the widest
// band the vector loops take and past it, on rows with every kind of tail.
// Every band up to 300: the float division is off in its own way for each.
TEST_F(RuleWeightLoops, WeightsMatchThePlainLoop) {
  FrameBuffer allGreys(256, 1);
  for (int g = 0; g < 256; ++g) allGreys.pixels[g] = 0xFF000000u | g * 0x010101u;
  const FrameBuffer& greys = allGreys;
  const FrameBuffer random = RandomImage(1000, 1, 5);
  const int borders[] = {0, 1, 64, 128, 200, 254, 255, -5, 300};
  std::vector<int> bands = {1000, 4095, 4096, 100000, 0, -3};
  for (int band = 1; band <= 300; ++band) bands.push_back(band);
  for (int border : borders) {
    for (int band : bands) {
      const RuleWeights weigh(border, band);
      for (const FrameBuffer* rule : {&greys, &random}) {
        for (int n : {1, 7, 8, 9, 16, 23, 31, rule->width}) {
          std::vector<uint32_t> plain(n);
          weigh.Weigh(rule->pixels.data(), n, plain.data(), BlendKernelLevel::Baseline);
          for (BlendKernelLevel level : {BlendKernelLevel::Avx2, BlendKernelLevel::Avx512}) {
            if (!BlendKernelLevelAvailable(level)) continue;
            std::vector<uint32_t> vector(n);
            weigh.Weigh(rule->pixels.data(), n, vector.data(), level);
            for (int i = 0; i < n; ++i) {
              ASSERT_EQ(vector[i], plain[i]) << "border " << border << " band " << band << " rule pixel "
                                             << Hex(rule->pixels[i]) << " level " << static_cast<int>(level);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
