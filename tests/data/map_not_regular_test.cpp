// A named pipe or a socket at a map's name is told in the map's box as what
// it is, by its name, in the player's language.
#include <gtest/gtest.h>

#include "data/map_data.h"
#include "data_game_fixture.h"
#include "not_regular_file.h"
#include "scoped_language.h"

namespace data_testing {
namespace {

using testing_support::NotRegularRow;

class MapNotRegular : public DataGameTest, public ::testing::WithParamInterface<NotRegularRow> {};

TEST_P(MapNotRegular, IsToldByNameInItsBox) {
  const testing_support::ScopedLanguage language(GetParam().language);
  ASSERT_TRUE(testing_support::MakeNotRegularFile(game_.path() / "Data/MapData/odd.mps", GetParam().kind));
  MapData loaded;
  EXPECT_FALSE(loaded.Load("MapData/odd.mps"));
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string& text = Boxes()[0].text;
  EXPECT_NE(text.find(NotRegularText(GetParam(), folder_ + "Data/MapData/odd.mps")), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Entries, MapNotRegular, ::testing::ValuesIn(testing_support::kNotRegularRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace data_testing
