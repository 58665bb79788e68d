// The game's private fonts: registered from a fixture game folder, found by
// the family inside the file, removed again; damaged and unsupported files
// give a clear error and never a crash.
#include <gtest/gtest.h>

#include <fstream>

#include "font_fixtures.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"
#include "temp_folder.h"

namespace platform {
namespace {

using font_testing::kPrivateFamily;
using font_testing::PrivateFontBytes;

// Registers fonts from files in a temporary game folder or straight from bytes, then checks them
// by family lookup, font creation, drawing and removal. Every test gets its own registry, font
// system and folder, so no private font carries over to the next one. The registry is declared
// before the font system built from it, and so is destroyed after it. The damaged-file cases reuse
// the same setup through a parameterized subclass.
struct PrivateFontTest : ::testing::Test {
  HandleRegistry handles;
  FontSystem fonts{handles};
  testing_support::TempFolder game;

  // The iterator pair keeps zero bytes, where building the string from a plain pointer would stop
  // at the first one.
  std::filesystem::path WriteFont(const std::string& name, const font_testing::Bytes& bytes) {
    return game.Write(name, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(PrivateFontTest, ARegisteredFontIsFoundByItsFamilyAndGoneWhenRemoved) {
  const auto path = WriteFont("Fonts/MyGameFont.ttf", PrivateFontBytes());
  // If the family were already installed on the machine, the lookups below would pass without the
  // registration.
  ASSERT_FALSE(fonts.IsFaceInstalled(kPrivateFamily));
  ASSERT_TRUE(fonts.RegisterPrivateFontFile(path)) << fonts.LastError();
  EXPECT_TRUE(fonts.IsFaceInstalled(kPrivateFamily));
  EXPECT_FALSE(fonts.IsFaceInstalled("MyGameFont"));  // the file name is no family

  FontSpec spec;
  spec.face = kPrivateFamily;
  const int font = fonts.CreateFont(spec);
  ASSERT_GT(font, 0);
  EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::Private);
  const int width = fonts.StringWidth(font, "Hello");
  EXPECT_GT(width, 0);

  ASSERT_TRUE(fonts.RemovePrivateFont(path.string()));
  EXPECT_FALSE(fonts.IsFaceInstalled(kPrivateFamily));
  // The path was given up by the first removal, so a second one has nothing to remove and returns
  // false.
  EXPECT_FALSE(fonts.RemovePrivateFont(path.string()));
  // A handle made before the removal still draws with the face it had.
  EXPECT_EQ(fonts.StringWidth(font, "Hello"), width);
  const int after = fonts.CreateFont(spec);
  // The spec still asks for the private family, but with its file gone the new handle has to get a
  // face of another origin.
  EXPECT_NE(fonts.Info(after)->origin, FaceOrigin::Private);
}

TEST_F(PrivateFontTest, FontsFromMemoryAreFoundToo) {
  // The path is only a name for the bytes here; nothing is written to the game folder.
  ASSERT_TRUE(fonts.RegisterPrivateFont("Data/Font.TTF", PrivateFontBytes())) << fonts.LastError();
  EXPECT_TRUE(fonts.IsFaceInstalled("vizutest ab"));
  fonts.RemoveAllPrivateFonts();
  EXPECT_FALSE(fonts.IsFaceInstalled(kPrivateFamily));
}

// The screen after drawing a line in `family`, the only font drawn there.
std::vector<uint32_t> DrawnIn(FontSystem& fonts, const std::string& family) {
  HandleRegistry handles;
  Renderer renderer(handles, 200, 40);
  FontSpec spec;
  spec.face = family;
  spec.size = 20;
  const int font = fonts.CreateFont(spec);
  // Without this check a family that was not found could be drawn in a substitute face, and the
  // picture would say nothing about the registered font.
  EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::Private) << family;
  EXPECT_TRUE(fonts.DrawString(renderer, 2, 2, "Hamburg 1234", 0xFFFFFFu, font)) << fonts.LastError();
  // The renderer ends with this function, so the pixels are copied out.
  return FrameBuffer::CopyOf(renderer.Screen()).pixels;
}

TEST_F(PrivateFontTest, EachFaceOfACollectionDrawsItsOwnFamily) {
  constexpr const char* kSerifFamily = "Vizutest Abc";
  const auto sans = PrivateFontBytes();
  const auto serif = testing_support::RenamedFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                                       "DejaVu Serif", kSerifFamily);
  ASSERT_TRUE(fonts.RegisterPrivateFont("Data/Both.ttc", testing_support::FontCollectionBytes({sans, serif})))
      << fonts.LastError();
  // Each face registered from a file of its own draws the same.
  HandleRegistry aloneHandles;
  // A second font system with a registry of its own keeps these single files apart from the
  // collection under test.
  FontSystem alone{aloneHandles};
  ASSERT_TRUE(alone.RegisterPrivateFont("Sans.ttf", sans)) << alone.LastError();
  ASSERT_TRUE(alone.RegisterPrivateFont("Serif.ttf", serif)) << alone.LastError();

  const auto sansDrawn = DrawnIn(fonts, kPrivateFamily);
  const auto serifDrawn = DrawnIn(fonts, kSerifFamily);
  // If both families drew the same face, here and in the separate system alike, the two
  // comparisons below would still pass.
  EXPECT_NE(sansDrawn, serifDrawn);
  EXPECT_EQ(sansDrawn, DrawnIn(alone, kPrivateFamily));
  EXPECT_EQ(serifDrawn, DrawnIn(alone, kSerifFamily));
}

TEST_F(PrivateFontTest, BitmapFntFilesAreUnsupported) {
  const auto path = WriteFont("Old.fnt", {'M', 'Z', 0, 0});
  EXPECT_FALSE(fonts.RegisterPrivateFontFile(path));
  EXPECT_NE(fonts.LastError().find("unsupported"), std::string::npos) << fonts.LastError();
  EXPECT_NE(fonts.LastError().find("Old.fnt"), std::string::npos);
}

TEST_F(PrivateFontTest, AMissingFileIsReportedByItsName) {
  EXPECT_FALSE(fonts.RegisterPrivateFontFile(game.path() / "Nothing.ttf"));
  EXPECT_NE(fonts.LastError().find("Nothing.ttf"), std::string::npos);
}

// The name also becomes the last part of the test's name, so it must be unique and hold only
// characters GoogleTest accepts there. The bytes come from a function, so they are built only when
// the case runs.
struct DamagedFont {
  const char* name;
  font_testing::Bytes (*make)();
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedFont. Without it a failing case would be printed as raw bytes.
void PrintTo(const DamagedFont& c, std::ostream* out) { *out << c.name; }

class DamagedFontTest : public PrivateFontTest, public ::testing::WithParamInterface<DamagedFont> {};

// Whatever FreeType makes of damaged bytes, registering either fails with a
// reason or gives a face that draws without a crash (the sanitizer build
// checks the memory use).
TEST_P(DamagedFontTest, FailsClearlyOrDrawsSafely) {
  const auto path = WriteFont("Broken.ttf", GetParam().make());
  if (!fonts.RegisterPrivateFontFile(path)) {
    EXPECT_NE(fonts.LastError().find("Broken.ttf"), std::string::npos) << fonts.LastError();
    return;
  }
  FontSpec spec;
  spec.face = kPrivateFamily;
  spec.type = FontType::AntialiasedOutlined;
  spec.outlineWidth = 2;
  spec.thickness = 9;
  const int font = fonts.CreateFont(spec);
  ASSERT_GT(font, 0);
  // The width is not checked, since damaged glyphs may measure anything; the call only has to
  // return.
  fonts.StringWidth(font, "Hello, world 123 あ");
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, DamagedFontTest,
    ::testing::Values(DamagedFont{"Empty", [] { return font_testing::Bytes{}; }},
                      DamagedFont{"Garbage", [] { return font_testing::Bytes(5000, 0xA5); }},
                      DamagedFont{"HeaderOnly",
                                  [] {
                                    auto b = PrivateFontBytes();
                                    // The start of the file survives, but the tables it points to
                                    // beyond byte 300 are gone.
                                    b.resize(300);
                                    return b;
                                  }},
                      DamagedFont{"CutInHalf",
                                  [] {
                                    auto b = PrivateFontBytes();
                                    b.resize(b.size() / 2);
                                    return b;
                                  }},
                      DamagedFont{"GlyphsScrambled",
                                  [] {
                                    auto b = PrivateFontBytes();
                                    // The size and the first third stay intact, and from there
                                    // every seventh byte changes: a file of 900 bytes is altered
                                    // at 300, 307, 314 and so on. XOR with a nonzero value never
                                    // leaves a byte as it was.
                                    for (size_t i = b.size() / 3; i < b.size(); i += 7) b[i] ^= 0x5A;
                                    return b;
                                  }}),
    [](const ::testing::TestParamInfo<DamagedFont>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
