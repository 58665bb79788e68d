// Golden scenes of text: each script in each rendering type, plain and
// outlined, with the faces the set-up installs; and text scaled, turned and
// blended over a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "font_fixtures.h"
#include "golden.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

using render_testing::GoldenBackground;
using render_testing::MatchesGolden;

// The name goes into both the golden's name and the test's name, so it must be unique among the
// scenes and hold only letters, digits and underscores, as GoogleTest requires of parameter names.
struct ScriptScene {
  const char* face;  // a Windows face the alias table serves
  const char* text;
  const char* name;
};

void PrintTo(const ScriptScene& c, std::ostream* out) { *out << c.name; }

// All four rendering types of a script share one golden, so a change in any of them fails that
// script's single image.
class ScriptGolden : public ::testing::TestWithParam<ScriptScene> {
 protected:
  // Declared first because the renderer and the font system are built on it: members are destroyed
  // in reverse order, so the registry is still there when the font system gives its handles back.
  HandleRegistry handles;
  Renderer renderer{handles, 320, 132};
  FontSystem fonts{handles};
};

TEST_P(ScriptGolden, EachTypePlainAndOutlined) {
  renderer.DrawBox(0, 0, 320, 132, Renderer::Colour(40, 60, 90), true);
  const FontType types[] = {FontType::Plain, FontType::PlainOutlined, FontType::Antialiased,
                            FontType::AntialiasedOutlined};
  // Rows start at 4, 36, 68 and 100; the fourth row's 32 pixels end at 132, the height of the
  // screen. A fifth type needs a taller screen.
  int y = 4;
  for (const FontType type : types) {
    FontSpec spec;
    spec.face = GetParam().face;
    spec.size = 22;
    spec.type = type;
    // Set for every type, including those without an outline, where it must leave no mark on the
    // picture.
    spec.outlineWidth = 2;
    const int font = fonts.CreateFont(spec);
    ASSERT_GT(font, 0) << fonts.LastError();
    ASSERT_TRUE(fonts.DrawString(renderer, 4, y, GetParam().text, Renderer::Colour(255, 240, 160), font,
                                 Renderer::Colour(10, 10, 30)));
    y += 32;
  }
  EXPECT_TRUE(MatchesGolden(std::string("text_") + GetParam().name, renderer.Screen()));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptGolden,
                         ::testing::Values(ScriptScene{"MS Gothic", font_testing::kJapaneseLine, "japanese"},
                                           ScriptScene{"Malgun Gothic", font_testing::kKoreanLine, "korean"},
                                           ScriptScene{"Microsoft YaHei", font_testing::kChineseLine, "chinese"},
                                           ScriptScene{"Tahoma", font_testing::kLatinLine, "latin"}),
                         [](const ::testing::TestParamInfo<ScriptScene>& info) {
                           return std::string(info.param.name);
                         });

// The order of the draws is part of the picture: the blended strings mix with whatever is already
// on the screen beneath them.
TEST(TextGolden, ScaledTurnedAndBlendedOverAPicture) {
  HandleRegistry handles;
  Renderer renderer{handles, 200, 120};
  FontSystem fonts{handles};
  const int background = renderer.AddImagePixels(GoldenBackground(200, 120).View(), false);
  renderer.DrawImage(0, 0, background, false);
  FontSpec spec;
  spec.face = "MS Mincho";
  spec.size = 16;
  spec.type = FontType::AntialiasedOutlined;
  spec.outlineWidth = 1;
  spec.thickness = 8;
  const int font = fonts.CreateFont(spec);
  // Set before the scaled and turned strings, since those two are the ones resampled.
  renderer.SetSampling(1);
  fonts.DrawStringScaled(renderer, 4, 2, 2.0, 1.5, "明朝体", 0xFFFFFFu, font, 0x800000u);
  fonts.DrawStringRotated(renderer, 150, 80, 24, 8, 1.0, 1.0, -M_PI / 6, "回転する", 0x00FFFFu, font, 0x000000u);
  renderer.SetBlendMode(1, 140);
  renderer.SetDrawBrightness(255, 200, 120);
  fonts.DrawString(renderer, 6, 90, "半透明 Alpha", 0xFFFFFFu, font, 0x202020u);
  renderer.SetBlendMode(2, 255);
  // Brightness is renderer state that outlasts a draw, so it is put back to full here; otherwise
  // the tint of 255, 200, 120 would carry over to the last string.
  renderer.SetDrawBrightness(255, 255, 255);
  fonts.DrawString(renderer, 110, 6, "加算", 0x4080FFu, font, 0x000000u);
  // Scaled and turned text is resampled bilinearly: small differences are allowed.
  EXPECT_TRUE(MatchesGolden("text_transformed", renderer.Screen(), 3));
}

}  // namespace
}  // namespace platform
