// Reading the map-setting text: "RESET", the missing "=>", and the fields
// with their separators missing here and there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/map_setting_parser.h"

namespace {

struct Row {
  std::string text;
  std::string name;
  int32_t n, a, b, c, d;
};

TEST(MapSettingParser, ReadsTheFieldsAsTheSeparatorsAllow) {
  const std::vector<Row> rows = {
      {"water=>3,4,5/6,7", "water", 3, 4, 5, 6, 7},
      {"=>1,2,3/4,5,9", "", 1, 2, 3, 4, 5},
      // A missing "," after n or a: the next field reads from the same place.
      {"w=>3", "w", 3, 3, 3, 0, 0},
      {"w=>3,4", "w", 3, 4, 4, 0, 0},
      // a reads to the next "," past the "/", which is then missing.
      {"w=>3,4/6,7", "w", 3, 4, 7, 0, 0},
      // A missing "/" or "," after c: every later field is empty.
      {"w=>3,4,5", "w", 3, 4, 5, 0, 0},
      {"w=>3,4,5,6,7", "w", 3, 4, 5, 0, 0},
      {"w=>3,4,5/6", "w", 3, 4, 5, 6, 0},
      // Leading numbers, signs and blanks; the rest of a field is passed over.
      {"w=> -3x, +4,5y/ 6z,7z", "w", -3, 4, 5, 6, 7},
      {"w=>a,b,c/d,e", "w", 0, 0, 0, 0, 0},
      {"w=>99999999999,-99999999999,0/0,0", "w", 2147483647, -2147483648, 0, 0, 0},
      // The first "=>" splits; the name is kept as written.
      {" a b =>1=>2,3,4/5,6", " a b ", 1, 3, 4, 5, 6},
  };
  for (const Row& row : rows) {
    const MapSettingCommand command = ParseMapSetting(row.text);
    ASSERT_EQ(command.action, MapSettingAction::Store) << row.text;
    const MapSettingEntry& entry = command.entry;
    EXPECT_EQ(entry.name, row.name) << row.text;
    EXPECT_EQ(std::vector<int32_t>({entry.n, entry.a, entry.b, entry.c, entry.d}),
              std::vector<int32_t>({row.n, row.a, row.b, row.c, row.d}))
        << row.text;
  }
}

TEST(MapSettingParser, ResetAndTheMissingArrow) {
  EXPECT_EQ(ParseMapSetting("RESET").action, MapSettingAction::Reset);
  EXPECT_EQ(ParseMapSetting("RESET ").action, MapSettingAction::MissingArrow);
  EXPECT_EQ(ParseMapSetting("reset").action, MapSettingAction::MissingArrow);
  EXPECT_EQ(ParseMapSetting("").action, MapSettingAction::MissingArrow);
  EXPECT_EQ(ParseMapSetting("w=3,4").action, MapSettingAction::MissingArrow);
  EXPECT_EQ(ParseMapSetting("RESET=>1").action, MapSettingAction::Store);
}

}  // namespace
