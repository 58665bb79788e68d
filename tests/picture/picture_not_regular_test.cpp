// A named pipe or a socket at a picture's name is told in the picture's box
// as what it is, by its name, in the player's language.
#include <gtest/gtest.h>

#include "not_regular_file.h"
#include "picture_fixture.h"
#include "scoped_language.h"

namespace {

using testing_support::NotRegularRow;

class PictureNotRegular : public picture_testing::PictureTest, public ::testing::WithParamInterface<NotRegularRow> {};

TEST_P(PictureNotRegular, IsToldByNameInItsBox) {
  const testing_support::ScopedLanguage language(GetParam().language);
  ASSERT_TRUE(testing_support::MakeNotRegularFile(game_.path() / "Data/odd.png", GetParam().kind));
  ShowPictures(1, 1, "odd.png", PictureShowArgs{}, false);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(NotRegularText(GetParam(), "Data/odd.png")), std::string::npos) << reports_[0];
}

INSTANTIATE_TEST_SUITE_P(Entries, PictureNotRegular, ::testing::ValuesIn(testing_support::kNotRegularRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
