// Golden scenes of the draw calls: every blend mode with and without a
// brightness tint, and the stretched draws.
#include <gtest/gtest.h>

#include "golden.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

using render_testing::GoldenBackground;
using render_testing::GoldenSprite;
using render_testing::MatchesGolden;

// The common start of the golden scenes: a 96 x 64 background drawn with the renderer's initial
// state, and a 40 x 30 sprite ready to draw. A change here changes every golden image in these
// tests.
struct GoldenScene : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 96, 64};
  int sprite = -1;

  void SetUp() override {
    const FrameBuffer background = GoldenBackground(96, 64);
    const int bg = renderer.AddImagePixels(background.View(), false);
    renderer.DrawImage(0, 0, bg, false);
    // The FrameBuffer behind this view is gone after the statement, so the later draws rely on the
    // renderer having pixels of its own.
    sprite = renderer.AddImagePixels(GoldenSprite(40, 30).View(), true);
  }
};

struct BlendScene {
  int modeNumber;
  const char* name;
};

// GoogleTest finds this by overload and prints the name instead of the raw bytes.
void PrintTo(const BlendScene& c, std::ostream* out) { *out << c.name; }


// WithParamInterface, not TestWithParam, because GoldenScene already brings in ::testing::Test and
// a second copy of it would be ambiguous.
class BlendGolden : public GoldenScene, public ::testing::WithParamInterface<BlendScene> {};

TEST_P(BlendGolden, MatchesItsGoldenImage) {
  ASSERT_TRUE(renderer.SetBlendMode(GetParam().modeNumber, 255));
  renderer.DrawImage(2, 2, sprite, true);
  renderer.SetBlendMode(GetParam().modeNumber, 160);
  renderer.SetDrawBrightness(255, 150, 60);
  renderer.DrawImage(30, 18, sprite, true);
  // Full brightness again, but the mode and the opacity of 160 stay for the last draw.
  renderer.SetDrawBrightness(255, 255, 255);
  // Of the 40 x 30 sprite, 26 columns and 24 rows fit.
  renderer.DrawImage(70, 40, sprite, false);  // without transparency, clipped at the corner
  EXPECT_TRUE(MatchesGolden(std::string("blend_") + GetParam().name, renderer.Screen()));
}

INSTANTIATE_TEST_SUITE_P(Modes, BlendGolden,
                         ::testing::Values(BlendScene{0, "none"}, BlendScene{1, "alpha"}, BlendScene{2, "add"},
                                           BlendScene{3, "subtract"}, BlendScene{4, "multiply"},
                                           BlendScene{10, "inverted_source"}, BlendScene{11, "multiply_alpha"}),
                         [](const ::testing::TestParamInfo<BlendScene>& info) { return std::string(info.param.name); });

TEST_F(GoldenScene, StretchNearestAndMirrored) {
  renderer.SetBlendMode(1, 255);
  // A scale of 1.5 both ways, so source pixels cannot all be repeated equally often.
  renderer.StretchImage(0, 0, 60, 45, sprite, true);
  renderer.StretchImage(95, 0, 55, 30, sprite, true);   // mirrored left to right
  renderer.StretchImage(60, 63, 80, 33, sprite, true);  // mirrored top to bottom
  EXPECT_TRUE(MatchesGolden("stretch_nearest", renderer.Screen()));
}

TEST_F(GoldenScene, StretchBilinearFloatRectangle) {
  renderer.SetBlendMode(1, 220);
  renderer.SetSampling(1);
  renderer.StretchImageF(3.5, 2.25, 70.75, 50.5, sprite, true);
  // Both axes are reversed, and 29.5 x 24.5 makes the sprite smaller, where the draw above
  // enlarges it.
  renderer.StretchImageF(90.0, 60.0, 60.5, 35.5, sprite, true);
  EXPECT_TRUE(MatchesGolden("stretch_bilinear", renderer.Screen(), 1));
}

}  // namespace
}  // namespace platform
