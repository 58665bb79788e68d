// Font handles in the kit's one numbering, string widths, thickness, the
// default font, and the byte length of UTF-8 characters.
#include <gtest/gtest.h>

#include "font_fixtures.h"
#include "platform/font/font_system.h"

namespace platform {
namespace {

struct FontHandleTest : ::testing::Test {
  HandleRegistry handles;
  FontSystem fonts{handles};

  // The defaults describe a regular font, antialiased, of thickness 5 and without outline, so a
  // test names just what it varies. The result is the handle, which the tests take to be above 0
  // on success.
  int Make(const char* face, int size, FontType type = FontType::Antialiased, int thickness = 5, int outline = 0) {
    FontSpec spec;
    spec.face = face;
    spec.size = size;
    spec.type = type;
    spec.thickness = thickness;
    spec.outlineWidth = outline;
    return fonts.CreateFont(spec);
  }
};

// Releasing through the registry must reach the font system too: afterwards the handle has no
// info, its width is -1 and deleting it reports false.
TEST_F(FontHandleTest, HandlesAreReleasedByTheRegistryOrAllAtOnce) {
  const int a = Make("IPAGothic", 16);
  // Kept alive through the release of the first handle, so that the last check can show that
  // deleting all fonts also clears a handle's owner in the registry.
  const int b = Make("IPAGothic", 24);
  ASSERT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(handles.OwnerOf(a), &fonts);
  EXPECT_TRUE(handles.Release(a));  // the kit's one release call
  EXPECT_EQ(fonts.Info(a), nullptr);
  EXPECT_EQ(fonts.StringWidth(a, "x"), -1);
  EXPECT_FALSE(fonts.DeleteFont(a));
  Make("DejaVu Sans", 12);
  fonts.DeleteAllFonts();
  EXPECT_EQ(fonts.FontCount(), 0u);
  EXPECT_EQ(handles.LiveCount(), 0u);
  EXPECT_EQ(handles.OwnerOf(b), nullptr);
}

// The upper bounds are checked on the stored spec, not on the drawn text. The last font also
// passes a size of 0 and a thickness of -3: creation must still succeed, since its info is read
// without a null check.
TEST_F(FontHandleTest, OutOfRangeValuesAreClamped) {
  const int font = Make("IPAGothic", 100000, FontType::AntialiasedOutlined, 40, 99);
  ASSERT_GT(font, 0);
  EXPECT_EQ(fonts.Info(font)->spec.size, kMaxFontSize);
  EXPECT_EQ(fonts.Info(font)->spec.thickness, kMaxFontThickness);
  EXPECT_EQ(fonts.Info(font)->spec.outlineWidth, kMaxOutlineWidth);
  // A plain type has no outline, whatever width it was given.
  EXPECT_EQ(fonts.Info(Make("IPAGothic", 0, FontType::Plain, -3, 4))->spec.outlineWidth, 0);
}

TEST_F(FontHandleTest, WidthIsTheSumOfTheCharactersAdvances) {
  const int font = Make("IPAGothic", 16);
  // IPAGothic is fixed-pitch: full-width characters take the size, half-width half of it.
  EXPECT_EQ(fonts.StringWidth(font, "漢字"), 32);
  EXPECT_EQ(fonts.StringWidth(font, "AB"), 16);
  // Two full-width characters at 16 and two half-width ones at 8 make 32 + 16 = 48, so mixing
  // widths adds nothing between characters.
  EXPECT_EQ(fonts.StringWidth(font, "漢字AB"), 48);
  EXPECT_EQ(fonts.StringWidth(font, ""), 0);
  EXPECT_EQ(fonts.StringWidth(font, "A\nB"), 16);  // control characters take no room
}

TEST_F(FontHandleTest, ThickerFontsAreWiderAndThinnerOnesAreRegular) {
  // Thickness 5 is the baseline: 0 must give exactly its width, while 9 must add to the advances.
  const int regular = fonts.StringWidth(Make("DejaVu Sans", 24, FontType::Antialiased, 5), "Hello");
  EXPECT_EQ(fonts.StringWidth(Make("DejaVu Sans", 24, FontType::Antialiased, 0), "Hello"), regular);
  EXPECT_GT(fonts.StringWidth(Make("DejaVu Sans", 24, FontType::Antialiased, 9), "Hello"), regular);
}

// The default font keeps its handle while the defaults stand. Changing the size or the type makes
// the next request return a different handle, so callers should ask again instead of keeping an
// old one.
TEST_F(FontHandleTest, TheDefaultFontFollowsTheDefaults) {
  fonts.SetDefaultFace("MS Gothic");
  fonts.SetDefaultFontSize(10);
  const int first = fonts.DefaultFont();
  ASSERT_GT(first, 0);
  EXPECT_EQ(fonts.DefaultFont(), first);
  // The face was asked for by its Windows name, and the info reports the installed family that
  // serves it.
  EXPECT_EQ(fonts.Info(first)->family, "IPAGothic");
  fonts.SetDefaultFontSize(20);
  const int second = fonts.DefaultFont();
  EXPECT_NE(second, first);
  EXPECT_EQ(fonts.Info(second)->spec.size, 20);
  EXPECT_EQ(fonts.Info(second)->spec.type, FontType::Antialiased);
  fonts.SetDefaultFontType(FontType::PlainOutlined);
  const int third = fonts.DefaultFont();
  EXPECT_NE(third, second);
  EXPECT_EQ(fonts.Info(third)->spec.type, FontType::PlainOutlined);
  // No outline width was set anywhere in this test; an outlined default font gets a width of 1.
  EXPECT_EQ(fonts.Info(third)->spec.outlineWidth, 1);
  // Three default fonts were made, but one remains: each replaced one was deleted, not left to
  // pile up.
  EXPECT_EQ(fonts.FontCount(), 1u);
}

TEST_F(FontHandleTest, TheDestroyedSystemLeavesNoHandleInTheRegistry) {
  // A registry of its own, outside the inner block, so it can still be asked after the font system
  // is destroyed.
  HandleRegistry registry;
  {
    FontSystem shortLived(registry);
    FontSpec spec;
    spec.face = "IPAGothic";
    ASSERT_GT(shortLived.CreateFont(spec), 0);
  }
  EXPECT_EQ(registry.LiveCount(), 0u);
}

// The position counts bytes, not characters.
struct ByteLengthCase {
  const char* text;
  size_t position;
  size_t length;
  const char* name;
};

void PrintTo(const ByteLengthCase& c, std::ostream* out) { *out << c.name; }

class CharacterByteLength : public ::testing::TestWithParam<ByteLengthCase> {};

TEST_P(CharacterByteLength, IsTheLengthOfTheCharacterAtThePosition) {
  EXPECT_EQ(FontSystem::CharacterByteLength(GetParam().text, GetParam().position), GetParam().length);
}

// In the third case the character starts at byte 1, after the one-byte A, and takes 3. A lead byte
// that announces three bytes with two left gives 2, and a stray continuation byte counts as 1, so
// a caller stepping by the length still moves on; 0 comes at or past the end. The literal after
// \x81 is split because A is a hex digit and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Utf8, CharacterByteLength,
    ::testing::Values(ByteLengthCase{"A", 0, 1, "Ascii"}, ByteLengthCase{"é", 0, 2, "TwoBytes"},
                      ByteLengthCase{"Aあ", 1, 3, "ThreeBytesAfterAscii"}, ByteLengthCase{"😀", 0, 4, "FourBytes"},
                      ByteLengthCase{"\xE3\x81", 0, 2, "CutShortAtTheEnd"},
                      ByteLengthCase{"\x81" "A", 0, 1, "StrayContinuationByte"}, ByteLengthCase{"A", 1, 0, "AtTheEnd"},
                      ByteLengthCase{"A", 5, 0, "PastTheEnd"}),
    [](const ::testing::TestParamInfo<ByteLengthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
