// A picture's file that cannot be opened because the program has run out of
// open files is told as that in the picture's box, not as a file missing;
// once descriptors are free again the same picture shows.
#include <gtest/gtest.h>

#include "descriptors_filled.h"
#include "picture_fixture.h"
#include "scoped_language.h"
#include "theora_fixture.h"

namespace {

struct DescriptorRow {
  const char* name;
  int32_t language;
  const char* says;
};

void PrintTo(const DescriptorRow& row, std::ostream* out) { *out << row.name; }

class PictureDescriptorsRunOut : public picture_testing::PictureTest,
                                 public ::testing::WithParamInterface<DescriptorRow> {};

TEST_P(PictureDescriptorsRunOut, IsToldInTheBoxAndTheFileShowsOnceDescriptorsAreFree) {
  const testing_support::ScopedLanguage language(GetParam().language);
  render_testing::MovieLayout layout;
  layout.width = 32, layout.height = 16;
  layout.frameColours.assign(4, 0x336699);
  layout.sound.assign(4410, 0.25f);
  WriteFile("Data/m.ogv", render_testing::EncodeTheoraMovie(layout));
  {
    const testing_support::DescriptorsFilled filled;
    ASSERT_TRUE(filled.Full());
    ShowPictures(1, 1, "m.ogv", PictureShowArgs{}, false);
  }
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(std::string("Data/m.ogv") + GetParam().says), std::string::npos) << reports_[0];
  ShowPictures(1, 1, "m.ogv", PictureShowArgs{}, false);
  EXPECT_EQ(reports_.size(), 1u) << reports_.back();
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_FALSE(g_pictureList.pictures[0].erased);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PictureDescriptorsRunOut,
    ::testing::Values(
        DescriptorRow{"Japanese", LANGUAGE_JAPANESE, " を開けません：開いているファイルが多すぎます（ファイル記述子が尽きました）"},
        DescriptorRow{"English", LANGUAGE_ENGLISH, ": the program has run out of open files (file descriptors)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
