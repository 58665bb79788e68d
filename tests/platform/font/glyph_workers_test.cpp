// New glyphs rendered on worker threads: the same pixels, widths and cache
// as rendering them one by one on the calling thread, for every rendering
// type, faces on disk and read as a stream, the fallback face, and glyphs the
// cache already holds in the middle of a string; a worker's opening of a face
// reads the bytes the first opening reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixtures.h"
#include "platform/files/file_stream.h"
#include "platform/font/font_system.h"
#include "platform/font/glyph_renderer.h"
#include "platform/render/renderer.h"
#include "temp_folder.h"

namespace platform {
namespace {

using font_testing::kPrivateFamily;
using font_testing::PrivateFontBytes;

constexpr int kWidth = 900, kHeight = 60;

struct Case {
  const char* face;
  FontType type;
  int size;
  int thickness;
  int outlineWidth;
};

// Repeated characters, a character the Japanese faces lack (drawn from the
// fallback face), control characters and malformed bytes among the rest.
const std::vector<std::string> kStrings = {
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。",
    "Quick brown fox, 123 jumps; 한국어 \x01\tmixed \xFF text!",
    "ｇｏｏｄ　ＡＢＣ　漢字カタカナ「」…★♪",
};

// One way of rendering: a font system with a glyph budget and a number of
// glyph workers, and a screen to draw on.
struct Drawer {
  HandleRegistry handles;
  Renderer renderer{handles, kWidth, kHeight};
  FontSystem fonts;

  Drawer(size_t budget, int workers) : fonts(handles, budget, workers) {
    const auto bytes = PrivateFontBytes();
    EXPECT_TRUE(fonts.RegisterPrivateFont("private.ttf", {bytes.begin(), bytes.end()})) << fonts.LastError();
  }

  int Make(const Case& c) {
    FontSpec spec;
    spec.face = c.face;
    spec.type = c.type;
    spec.size = c.size;
    spec.thickness = c.thickness;
    spec.outlineWidth = c.outlineWidth;
    return fonts.CreateFont(spec);
  }

  // The screen after drawing the text, and its width.
  std::pair<std::vector<uint32_t>, int> Draw(int font, const std::string& text) {
    renderer.Clear();
    EXPECT_TRUE(fonts.DrawString(renderer, 4, 4, text, 0xFFEE88u, font, 0x2040C0u)) << fonts.LastError();
    return {FrameBuffer::CopyOf(renderer.Screen()).pixels, fonts.StringWidth(font, text)};
  }
};

std::string Describe(const Case& c) {
  return std::string(c.face) + " type " + std::to_string(static_cast<int>(c.type)) + " size " +
         std::to_string(c.size) + " thickness " + std::to_string(c.thickness) + " outline " +
         std::to_string(c.outlineWidth);
}

TEST(GlyphWorkers, RenderTheSameBytesAsTheCallingThreadAlone) {
  const Case cases[] = {
      {"IPAGothic", FontType::AntialiasedOutlined, 22, 5, 2},
      {"IPAGothic", FontType::PlainOutlined, 22, 5, 2},
      {"IPAGothic", FontType::Antialiased, 13, 9, 0},
      {"IPAGothic", FontType::Plain, 16, 0, 0},
      {"IPAMincho", FontType::AntialiasedOutlined, 40, 9, 4},
      {"DejaVu Sans", FontType::AntialiasedOutlined, 12, 5, 1},
      {"DejaVu Sans", FontType::PlainOutlined, 18, 7, 3},
      {"Noto Sans CJK JP", FontType::AntialiasedOutlined, 24, 5, 2},
      {"Noto Sans CJK JP", FontType::Plain, 20, 9, 0},
      {kPrivateFamily, FontType::AntialiasedOutlined, 20, 5, 2},
      {kPrivateFamily, FontType::PlainOutlined, 15, 5, 1},
  };
  // No budget: every string starts with an empty cache, so every glyph of it
  // is new and the workers render all but what the calling thread takes.
  Drawer alone(0, 0), shared(0, 3);
  for (const Case& c : cases) {
    const int aloneFont = alone.Make(c), sharedFont = shared.Make(c);
    ASSERT_GT(aloneFont, 0) << Describe(c);
    ASSERT_GT(sharedFont, 0) << Describe(c);
    for (const std::string& text : kStrings) {
      const auto expected = alone.Draw(aloneFont, text);
      const auto actual = shared.Draw(sharedFont, text);
      EXPECT_EQ(actual.second, expected.second) << Describe(c) << ": " << text;
      EXPECT_TRUE(actual.first == expected.first) << Describe(c) << ": " << text;
      EXPECT_EQ(shared.fonts.Glyphs().Count(), alone.fonts.Glyphs().Count()) << Describe(c) << ": " << text;
      EXPECT_EQ(shared.fonts.Glyphs().Bytes(), alone.fonts.Glyphs().Bytes()) << Describe(c) << ": " << text;
    }
  }
}

TEST(GlyphWorkers, StringsPartlyCachedKeepTheirCachedGlyphsAndAddTheNewOnes) {
  const Case c{"IPAGothic", FontType::AntialiasedOutlined, 22, 5, 2};
  Drawer alone(GlyphCache::kDefaultBudgetBytes, 0), shared(GlyphCache::kDefaultBudgetBytes, 3);
  const int aloneFont = alone.Make(c), sharedFont = shared.Make(c);
  // Each string starts with glyphs the one before left in the cache.
  for (const char* text : {"猫である", "猫である。名前はまだ無い", "無い名前、見当がつかぬ猫", "猫"}) {
    const auto expected = alone.Draw(aloneFont, text);
    EXPECT_TRUE(shared.Draw(sharedFont, text) == expected) << text;
    EXPECT_EQ(shared.fonts.Glyphs().Count(), alone.fonts.Glyphs().Count()) << text;
    EXPECT_EQ(shared.fonts.Glyphs().Bytes(), alone.fonts.Glyphs().Bytes()) << text;
  }
}

TEST(GlyphWorkers, SystemsWithWorkersComeAndGoCleanly) {
  // Threads start with the first string that has new glyphs and stop with
  // the font system, whether or not they ever had work.
  for (int workers : {1, 3, 7}) {
    Drawer idle(0, workers);
    Drawer busy(0, workers);
    const int font = busy.Make({"IPAGothic", FontType::AntialiasedOutlined, 22, 5, 2});
    for (int round = 0; round < 3; ++round) EXPECT_GT(busy.fonts.StringWidth(font, kStrings[0]), 0);
  }
}

// A face FreeType opens from its path, and one read as a stream (a private
// font): opened again for another thread after the file is gone, each reads
// what the first opening reads, not the file anew.
struct FaceOpening {
  const char* name;
  bool asStream;
};

void PrintTo(const FaceOpening& opening, std::ostream* out) { *out << opening.name; }

class FaceOpenedAgain : public ::testing::TestWithParam<FaceOpening> {};

TEST_P(FaceOpenedAgain, ReadsTheBytesOfTheFirstOpeningEvenWhenTheFileIsGone) {
  testing_support::TempFolder folder;
  const auto bytes = PrivateFontBytes();
  const std::filesystem::path path = folder.Write("face.ttf", std::string(bytes.begin(), bytes.end()));
  FaceSource source;
  source.path = path;
  if (GetParam().asStream) {
    source.opener = std::make_shared<const FontFileOpener>([path](std::string& error) {
      return std::shared_ptr<const FileStream>(FileStream::OpenOnDisk(path, error));
    });
  }
  const FreeTypeLibrary library, otherLibrary;
  std::string error;
  const auto first = LoadedFace::Open(library, source, error);
  ASSERT_TRUE(first) << error;
  std::filesystem::remove(path);  // as an upgrade replaces a font file

  const auto again = first->OpenAgain(otherLibrary, error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->FamilyNames(), first->FamilyNames());
  GlyphRenderer firstRenderer(library), againRenderer(otherLibrary);
  const GlyphStyle style{20, 5, 2, true};
  const RenderedGlyph expected = firstRenderer.Render(*first, U'g', style);
  const RenderedGlyph actual = againRenderer.Render(*again, U'g', style);
  EXPECT_EQ(actual.body.coverage, expected.body.coverage);
  EXPECT_EQ(actual.outline.coverage, expected.outline.coverage);
  EXPECT_FALSE(actual.outline.coverage.empty());
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceOpenedAgain,
                         ::testing::Values(FaceOpening{"FromItsPath", false}, FaceOpening{"AsAStream", true}),
                         [](const ::testing::TestParamInfo<FaceOpening>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
