// A face read as a stream gives what FreeType gives reading the same file
// itself, to the file's last byte: a font whose last table ends where the
// file ends loads whole (its names, its characters, its hinted glyphs).
#include <gtest/gtest.h>

#include <string>

#include "platform/files/file_stream.h"
#include "platform/font/glyph_renderer.h"
#include "platform/font/loaded_face.h"
#include "temp_folder.h"
#include "test_fonts.h"

namespace platform {
namespace {

// The font file's table that is moved to its end; "" keeps the file as it
// is installed, whose last table already ends at its last byte.
struct LastTable {
  const char* tag;
};

void PrintTo(const LastTable& last, std::ostream* out) { *out << (*last.tag ? last.tag : "as installed"); }

std::unique_ptr<LoadedFace> OpenOrFail(const FreeTypeLibrary& library, const FaceSource& source) {
  std::string error;
  std::unique_ptr<LoadedFace> face = LoadedFace::Open(library, source, error);
  EXPECT_TRUE(face) << error;
  return face;
}

class FaceStreamTest : public ::testing::TestWithParam<LastTable> {};

TEST_P(FaceStreamTest, AFontEndingWithATableLoadsWhole) {
  std::vector<uint8_t> bytes = testing_support::PrivateFontBytes();
  if (*GetParam().tag) bytes = testing_support::WithTableLast(std::move(bytes), GetParam().tag);
  testing_support::TempFolder folder;
  const auto path = folder.Write("Last.ttf", std::string(bytes.begin(), bytes.end()));

  FreeTypeLibrary library;
  FaceSource onDisk;
  onDisk.path = path;
  const std::shared_ptr<const FileStream> file = FileStream::FromMemory(bytes);
  FaceSource streamed;
  streamed.opener = std::make_shared<const FontFileOpener>([file](std::string&) { return file; });
  const auto expected = OpenOrFail(library, onDisk);
  const auto actual = OpenOrFail(library, streamed);
  ASSERT_TRUE(expected && actual);

  EXPECT_EQ(actual->FamilyNames(), expected->FamilyNames());
  GlyphRenderer renderer(library);
  for (const bool antialiased : {false, true}) {
    const GlyphStyle style{13, 5, 0, antialiased};
    for (char32_t c = 0x20; c < 0x250; ++c) {
      ASSERT_EQ(actual->HasCharacter(c), expected->HasCharacter(c)) << static_cast<uint32_t>(c);
      const RenderedGlyph want = renderer.Render(*expected, c, style);
      const RenderedGlyph got = renderer.Render(*actual, c, style);
      ASSERT_EQ(got.advance, want.advance) << static_cast<uint32_t>(c);
      ASSERT_EQ(got.body.coverage, want.body.coverage) << static_cast<uint32_t>(c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, FaceStreamTest,
                         ::testing::Values(LastTable{""}, LastTable{"cmap"}, LastTable{"name"}, LastTable{"glyf"}),
                         [](const ::testing::TestParamInfo<LastTable>& info) {
                           return std::string(*info.param.tag ? info.param.tag : "AsInstalled");
                         });

}  // namespace
}  // namespace platform
