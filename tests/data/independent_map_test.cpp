// Map files written by a short python script from the file's published
// layout (tests/data/independent/map_files.py), not by our builder: both
// version bytes, UTF-8 and code-page texts, layers stored and left empty,
// events sorted by ID, each field checked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "data_game_fixture.h"
#include "test_fonts.h"

#ifndef VIZU_INDEPENDENT_FIXTURES
#error "VIZU_INDEPENDENT_FIXTURES must name the folder the fixture scripts write to"
#endif

namespace {

// Each fixture is installed under its own file name, and its map is then read through
// MapData::Load.
class IndependentMaps : public data_testing::DataGameTest {
 protected:
  bool Load(const std::string& fixture) {
    // Put takes a path from the game folder, while MapData::Load takes one from "Data/", so the
    // two differ by that prefix.
    Put("Data/MapData/" + fixture,
        testing_support::ReadFileBytes(std::string(VIZU_INDEPENDENT_FIXTURES) + "/" + fixture));
    return loaded.Load("MapData/" + fixture);
  }
  // GoogleTest builds a new fixture object for each test, so every test starts with an untouched
  // map.
  MapData loaded;
};

// The page with every field set, written once in UTF-8 and once in code page 932.
void ExpectFirstPage(const MapEventPage& p) {
  // This helper is shared by both encodings, so a change to the page must be made in both
  // fixtures. An ASSERT that fails here leaves only the helper, and the calling test goes on.
  EXPECT_EQ(p.graphicNumber, -1);
  EXPECT_EQ(p.graphicFileName, "人物.png");
  EXPECT_EQ(p.direction, 8);
  EXPECT_EQ(p.pattern, 0);
  EXPECT_EQ(p.opacity, 128);
  EXPECT_EQ(p.blend, 2);
  EXPECT_EQ(p.trigger, TRIGGER_TOUCH_EITHER);
  // The third operator has a zero low half, as the unused conditions in map_data_test.cpp do, yet
  // its variable and value below are still read and kept.
  EXPECT_EQ(p.condition.operators, (std::array<uint8_t, 4>{0x21, 0x61, 0x50, 0x31}));
  EXPECT_EQ(p.condition.variables, (std::array<int32_t, 4>{1'000'003, -7, 9'190'001, 0}));
  EXPECT_EQ(p.condition.values, (std::array<int32_t, 4>{1'100'002, 5, INT32_MIN, INT32_MAX}));
  EXPECT_EQ(p.route.settings, (std::array<uint8_t, 6>{1, 4, 5, 6, 0x1F, 1}));
  ASSERT_EQ(p.route.commands.size(), 2u);
  EXPECT_EQ(p.route.commands[0].code, 7);
  EXPECT_EQ(p.route.commands[0].arguments, (std::vector<int32_t>{-5, 9}));
  EXPECT_EQ(p.route.commands[0].text, "右");
  EXPECT_EQ(p.route.commands[1].text, "");
  // Three commands are stored and three remain: the end mark takes the last one's place and is not
  // added as a fourth.
  EXPECT_EQ(p.commandCount, 3);
  ASSERT_EQ(p.commands.size(), 3u);
  EXPECT_EQ(p.commands[0].arguments, (std::vector<int32_t>{101, -1}));
  EXPECT_EQ(p.commands[0].strings, (std::vector<std::string>{"台詞", ""}));
  EXPECT_EQ(p.commands[1].arguments, (std::vector<int32_t>{111, 5, 6}));
  // A negative indent is kept as stored, not raised to zero.
  EXPECT_EQ(p.commands[1].indent, -2);
  // A command may carry a route of its own, with its own six settings, and that route may have no
  // commands.
  ASSERT_EQ(p.commands[1].route.size(), 1u);
  EXPECT_EQ(p.commands[1].route[0].settings, (std::array<uint8_t, 6>{3, 3, 3, 3, 0, 2}));
  EXPECT_TRUE(p.commands[1].route[0].commands.empty());
  EXPECT_EQ(p.commands[2].code(), CMD_END);  // the stored 42 gives way to the end mark
  // These raw bytes vary in number, four here and none on the second page. They must be consumed
  // exactly for the page that follows to read correctly.
  EXPECT_EQ(p.keptBytes, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// The sparse page: empty texts, unused conditions and no kept bytes. It closes two different
// events, so it also shows that the longer data before it was consumed to the right place.
void ExpectSecondPage(const MapEventPage& p) {
  EXPECT_EQ(p.graphicNumber, INT32_MAX);
  EXPECT_EQ(p.graphicFileName, "");
  EXPECT_EQ(p.direction, 2);
  EXPECT_EQ(p.opacity, 255);
  EXPECT_EQ(p.trigger, TRIGGER_ACTION_KEY);
  EXPECT_EQ(p.condition.operators, (std::array<uint8_t, 4>{0x20, 0x20, 0x20, 0x20}));
  EXPECT_EQ(p.route.settings, (std::array<uint8_t, 6>{0, 3, 3, 3, 3, 2}));
  // The end mark alone is the smallest valid page, as a page without commands counts as damaged.
  ASSERT_EQ(p.commands.size(), 1u);
  EXPECT_EQ(p.commands[0].code(), CMD_END);
  EXPECT_TRUE(p.keptBytes.empty());
}

TEST_F(IndependentMaps, NewestVersionReadsFieldByField) {
  ASSERT_TRUE(Load("map_newest_utf8.mps"));
  EXPECT_EQ(loaded.header.name, "始まりの町");
  EXPECT_EQ(loaded.header.tileSetNumber, -3);
  EXPECT_EQ(loaded.header.width, 3);
  EXPECT_EQ(loaded.header.height, 2);
  EXPECT_EQ(loaded.header.eventCount, 4);
  // Cells are layer * 1,000,000 + x * 10 + y + 1: column by column, layer 0 first.
  for (int32_t layer = 0; layer < 3; ++layer) {
    // Width and height differ, so swapped axes would show. For example, layer 1 at x 2, y 1 holds
    // 1,000,000 + 20 + 1 + 1 = 1,000,022.
    for (int32_t x = 0; x < 3; ++x) {
      for (int32_t y = 0; y < 2; ++y) {
        // These two cells hold special values in place of the 2,000,022 and 11 the formula gives,
        // and are checked after the loop.
        if ((layer == 2 && x == 2 && y == 1) || (layer == 0 && x == 1 && y == 0)) continue;
        EXPECT_EQ(loaded.Cell(layer, x, y), layer * 1'000'000 + x * 10 + y + 1) << layer << " " << x << " " << y;
      }
    }
  }
  EXPECT_EQ(loaded.Cell(0, 1, 0), -1);
  EXPECT_EQ(loaded.Cell(2, 2, 1), INT32_MIN);

  ASSERT_EQ(loaded.events.size(), 4u);  // stored 5, 2, 9, 2
  EXPECT_EQ(loaded.events[0].id, 2);
  EXPECT_EQ(loaded.events[0].name, "");
  EXPECT_EQ(loaded.events[1].id, 2);
  EXPECT_EQ(loaded.events[1].name, "second two");  // equal IDs keep their file order
  EXPECT_EQ(loaded.events[1].x, 1);
  const MapEvent& five = loaded.events[2];
  EXPECT_EQ(five.id, 5);
  EXPECT_EQ(five.name, "五番 five");
  // Positions outside the 3 by 2 map are kept as stored, not clamped to its edges.
  EXPECT_EQ(five.x, -1);
  EXPECT_EQ(five.y, INT32_MAX);
  EXPECT_EQ(five.pageCount, 2);
  EXPECT_EQ(five.keptBytes, (std::vector<uint8_t>{9}));
  ASSERT_EQ(five.pages.size(), 2u);
  ExpectFirstPage(five.pages[0]);
  ExpectSecondPage(five.pages[1]);
  const MapEvent& nine = loaded.events[3];
  EXPECT_EQ(nine.id, 9);
  EXPECT_EQ(nine.name, std::string(500, 'N'));
  // The round brackets matter: they make twenty zero bytes, while braces would make a list of the
  // two values 20 and 0.
  EXPECT_EQ(nine.keptBytes, std::vector<uint8_t>(20, 0));
  ASSERT_EQ(nine.pages.size(), 1u);
  ExpectSecondPage(nine.pages[0]);
  // The index is the place after sorting: event 9 was stored third, at index 2, and is now last.
  EXPECT_EQ(loaded.FindEventIndex(9), 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentMaps, OldestVersionInTheCodePageWithEmptyLayers) {
  ASSERT_TRUE(Load("map_oldest_cp932.mps"));
  EXPECT_EQ(loaded.header.name, "ﾏｯﾌﾟ");
  EXPECT_EQ(loaded.header.tileSetNumber, 0);
  EXPECT_EQ(loaded.header.width, 1);
  EXPECT_EQ(loaded.header.height, 1);
  // A layer left out of the file still gets its cells, each marked empty, so Cell can be called on
  // all three layers.
  for (int32_t layer = 0; layer < 3; ++layer) EXPECT_EQ(loaded.Cell(layer, 0, 0), EMPTY_MAP_CELL);
  ASSERT_EQ(loaded.events.size(), 1u);
  // An event ID of 0 is accepted like any other.
  EXPECT_EQ(loaded.events[0].id, 0);
  EXPECT_EQ(loaded.events[0].name, "村人");
  ASSERT_EQ(loaded.events[0].pages.size(), 1u);
  // The same expected texts as for the UTF-8 file, so the code-page strings inside pages, routes
  // and commands must all be converted.
  ExpectFirstPage(loaded.events[0].pages[0]);
}

TEST_F(IndependentMaps, AnotherVersionByteIsRefusedWithItsMessage) {
  EXPECT_FALSE(Load("map_wrong_version.mps"));
  // Exactly one message is expected; its wording is not checked here.
  ASSERT_EQ(Boxes().size(), 1u);
}

}  // namespace
