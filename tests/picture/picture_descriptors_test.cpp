// A picture's file that cannot be opened because the program has run out of
// open files is told as that in the picture's box, not as a file missing;
// once descriptors are free again the same picture shows.
#include <gtest/gtest.h>

#include "descriptors_filled.h"
#include "picture/picture_list.h"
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
  const std::vector<uint8_t> movie = render_testing::EncodeTheoraMovie(layout);
  WriteFile("Data/m.ogv", movie);
  // The same paths taken once with descriptors to spare, a picture shown and
  // one missing: the undefined behaviour sanitizer checks a type the first
  // time it is met by a look at the memory that takes descriptors.
  WriteFile("Data/once.ogv", movie);
  ShowPictures(2, 2, "once.ogv", PictureShowArgs{}, false);
  ShowPictures(3, 3, "missing.ogv", PictureShowArgs{}, false);
  ASSERT_EQ(reports_.size(), 1u);
  reports_.clear();
  {
    const testing_support::DescriptorsFilled filled;
    ASSERT_TRUE(filled.Full());
    ShowPictures(1, 1, "m.ogv", PictureShowArgs{}, false);
  }
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(std::string("Data/m.ogv") + GetParam().says), std::string::npos) << reports_[0];
  ShowPictures(1, 1, "m.ogv", PictureShowArgs{}, false);
  EXPECT_EQ(reports_.size(), 1u) << reports_.back();
  int32_t position = 0;
  FindPictureIndex(1, position);
  EXPECT_FALSE(g_pictureList.pictures.at(static_cast<size_t>(position)).erased);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PictureDescriptorsRunOut,
    ::testing::Values(
        DescriptorRow{"Japanese", LANGUAGE_JAPANESE, " を開けません：開いているファイルが多すぎます（ファイル記述子が尽きました）"},
        DescriptorRow{"English", LANGUAGE_ENGLISH, ": the program has run out of open files (file descriptors)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
