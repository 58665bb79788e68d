// Which face a name stands for: the game's private fonts before everything,
// exact families are installed, the Windows faces games ask for are not, and
// they resolve through the alias table to an installed face of their script
// and look; anything else falls back to the default face, and never to a face
// without the script's glyphs.
#include <gtest/gtest.h>

#include <string>

#include "font_fixtures.h"
#include "platform/encoding/unicode.h"
#include "platform/font/face_aliases.h"
#include "platform/font/font_system.h"

namespace platform {
namespace {

// Each test gets its own pair, so a private font registered or a default face set in one test
// cannot reach another. The order of the two members matters: members are built in the order they
// are declared, and the font system takes the registry in its constructor, so the registry has to
// come first; it is also destroyed last.
struct FontSystemTest : ::testing::Test {
  HandleRegistry handles;
  FontSystem fonts{handles};
};

using InstalledTest = FontSystemTest;

TEST_F(InstalledTest, ExactFamiliesOfInstalledFacesAreInstalled) {
  EXPECT_TRUE(fonts.IsFaceInstalled("IPAGothic"));
  EXPECT_TRUE(fonts.IsFaceInstalled("ipagothic"));    // letter case does not count
  EXPECT_TRUE(fonts.IsFaceInstalled("IPAゴシック"));  // nor does the language of the name
  EXPECT_TRUE(fonts.IsFaceInstalled("Noto Sans CJK KR"));
  EXPECT_TRUE(fonts.IsFaceInstalled("DejaVu Serif"));
}

TEST_F(InstalledTest, WindowsFacesAndUnknownNamesAreNotInstalled) {
  for (const char* face : {"MS Gothic", "ＭＳ ゴシック", "Meiryo", "Yu Gothic UI", "Malgun Gothic", "Gulim", "Batang",
                           "Microsoft JhengHei", "PMingLiu", "Microsoft YaHei", "SimHei", "SimSun", "Tahoma",
                           "Segoe UI", "Arial", "Times New Roman", "IPAGoth", "No Such Face", ""}) {
    EXPECT_FALSE(fonts.IsFaceInstalled(face)) << face;
  }
}

struct AliasCase {
  const char* face;
  const char* family;   // the installed stand-in
  char32_t character;   // a character of its script the stand-in must have
  // Becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores and wants no duplicates, so the face itself, with its blanks or Japanese letters,
  // could not serve.
  const char* name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would show the raw bytes of the case.
void PrintTo(const AliasCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class AliasResolution : public FontSystemTest, public ::testing::WithParamInterface<AliasCase> {};

TEST_P(AliasResolution, ResolvesToAnInstalledFaceOfTheScriptAndLook) {
  const AliasCase& c = GetParam();
  FontSpec spec;
  spec.face = c.face;
  const int font = fonts.CreateFont(spec);
  ASSERT_GT(font, 0) << fonts.LastError();
  EXPECT_EQ(fonts.Info(font)->family, c.family);
  // The origin is checked beside the family because a fallback could end at the same family by
  // another way: only StandIn shows that the alias table made the choice.
  EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::StandIn);
  // The character is drawn from the stand-in itself, with ink.
  EXPECT_GT(fonts.StringWidth(font, [&] {
    std::string s;
    AppendUtf8(s, c.character);
    return s;
  }()), 0);
}

// The characters are picked to tell the scripts apart: 體 is a traditional form and 汉 a simplified
// one. The families also follow the look within a script, as with Gulim, which gets the sans face,
// and Batang, which gets the serif one.
INSTANTIATE_TEST_SUITE_P(
    WindowsFaces, AliasResolution,
    ::testing::Values(AliasCase{"MS Gothic", "IPAGothic", U'あ', "MsGothic"},
                      AliasCase{"ＭＳ ゴシック", "IPAGothic", U'あ', "MsGothicInJapanese"},
                      AliasCase{"ＭＳ　Ｐゴシック", "IPAPGothic", U'あ', "MsPGothicWithIdeographicSpace"},
                      AliasCase{"Meiryo", "IPAPGothic", U'漢', "Meiryo"},
                      AliasCase{"Yu Gothic UI", "IPAPGothic", U'漢', "YuGothicUi"},
                      AliasCase{"MS Mincho", "IPAMincho", U'漢', "MsMincho"},
                      AliasCase{"Malgun Gothic", "Noto Sans CJK KR", U'한', "MalgunGothic"},
                      AliasCase{"Gulim", "Noto Sans CJK KR", U'한', "Gulim"},
                      AliasCase{"Batang", "Noto Serif CJK KR", U'한', "Batang"},
                      AliasCase{"Microsoft JhengHei", "Noto Sans CJK TC", U'體', "JhengHei"},
                      AliasCase{"微軟正黑體", "Noto Sans CJK TC", U'體', "JhengHeiInChinese"},
                      AliasCase{"PMingLiu", "Noto Serif CJK TC", U'體', "PMingLiu"},
                      AliasCase{"Microsoft YaHei", "Noto Sans CJK SC", U'汉', "YaHei"},
                      AliasCase{"SimHei", "Noto Sans CJK SC", U'汉', "SimHei"},
                      AliasCase{"SimSun", "Noto Serif CJK SC", U'汉', "SimSun"},
                      AliasCase{"宋体", "Noto Serif CJK SC", U'汉', "SimSunInChinese"},
                      AliasCase{"Tahoma", "DejaVu Sans", U'A', "Tahoma"},
                      AliasCase{"Segoe UI", "DejaVu Sans", U'A', "SegoeUi"},
                      AliasCase{"Arial", "DejaVu Sans", U'A', "Arial"},
                      AliasCase{"Times New Roman", "DejaVu Serif", U'A', "TimesNewRoman"}),
    [](const ::testing::TestParamInfo<AliasCase>& info) { return std::string(info.param.name); });

TEST_F(FontSystemTest, AnInstalledFamilyIsUsedAsItIs) {
  FontSpec spec;
  spec.face = "Noto Serif CJK JP";
  const int font = fonts.CreateFont(spec);
  ASSERT_GT(font, 0);
  EXPECT_EQ(fonts.Info(font)->family, "Noto Serif CJK JP");
  EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::Installed);
}

// Both fonts are created from the same spec, one before and one after the registration, so the
// registration alone accounts for the different result.
TEST_F(FontSystemTest, AGamesPrivateFontWinsOverAnInstalledFaceOfTheSameFamily) {
  FontSpec spec;
  spec.face = "DejaVu Sans";
  const int installed = fonts.CreateFont(spec);
  ASSERT_GT(installed, 0);
  ASSERT_EQ(fonts.Info(installed)->origin, FaceOrigin::Installed);
  // The game ships the bold cut, whose family is "DejaVu Sans" too: a face
  // told apart from the installed regular one by its wider letters.
  ASSERT_TRUE(fonts.RegisterPrivateFont(
      "Fonts/GameSans.ttf", font_testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")))
      << fonts.LastError();
  const int game = fonts.CreateFont(spec);
  ASSERT_GT(game, 0);
  EXPECT_EQ(fonts.Info(game)->origin, FaceOrigin::Private);
  // The first font is measured after the registration on purpose: it must still draw with the
  // installed face. Had it moved to the private one, both widths would be equal and this would
  // fail.
  EXPECT_GT(fonts.StringWidth(game, font_testing::kLatinLine), fonts.StringWidth(installed, font_testing::kLatinLine))
      << "the text is drawn in the game's font";
}

// The default is itself a Windows name, so it passes through the aliases to IPAMincho, yet the
// origin reported is DefaultFace and not StandIn.
TEST_F(FontSystemTest, AnUnknownFaceFallsBackToTheDefaultFace) {
  fonts.SetDefaultFace("MS Mincho");
  FontSpec spec;
  spec.face = "Some Face Nobody Has";
  const int font = fonts.CreateFont(spec);
  ASSERT_GT(font, 0);
  EXPECT_EQ(fonts.Info(font)->family, "IPAMincho");
  EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::DefaultFace);
}

TEST_F(FontSystemTest, WithoutADefaultAnUnknownFaceGetsAFaceWithTheScriptsGlyphs) {
  struct Case {
    FontScript script;
    char32_t character;
  };
  for (const Case c : {Case{FontScript::Any, U'あ'}, Case{FontScript::Japanese, U'あ'}, Case{FontScript::Korean, U'한'},
                       Case{FontScript::ChineseSimplified, U'汉'}, Case{FontScript::ChineseTraditional, U'體'}}) {
    FontSpec spec;
    spec.face = "Unknown";
    spec.script = c.script;
    const int font = fonts.CreateFont(spec);
    ASSERT_GT(font, 0);
    EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::LastResort);
    std::string text;
    AppendUtf8(text, c.character);
    // A width above zero would not be enough here: more than half the font size asks for a
    // full-width character. At a size of 20, an advance of 10 fails and one of 20 passes.
    EXPECT_GT(fonts.StringWidth(font, text), spec.size / 2) << fonts.Info(font)->family;
  }
}

// Looks into the table alone, without a font system, so the result does not depend on the fonts
// installed. "MS Gothik" is one letter off and must find nothing: folding evens out spelling
// variants but does not guess at near names.
TEST(FaceAliasTable, FoldsCaseBlanksAndFullWidthLetters) {
  EXPECT_TRUE(FindFaceAlias("ms gothic"));
  EXPECT_TRUE(FindFaceAlias("MSGothic"));
  EXPECT_TRUE(FindFaceAlias("ＭＳ　ゴシック"));
  EXPECT_FALSE(FindFaceAlias("MS Gothik"));
  EXPECT_EQ(FindFaceAlias("ＭＳ 明朝")->style, FaceStyle::Serif);
  EXPECT_EQ(FindFaceAlias("굴림")->script, FontScript::Korean);
}

}  // namespace
}  // namespace platform
