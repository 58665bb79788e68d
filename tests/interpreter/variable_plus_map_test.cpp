// Map-position information of the variable operation plus on a built map:
// terrain tags by layer and data version, the event standing on a cell,
// passability, chip numbers with the older numbering, autotile information
// and tile flags; and the test-play warning for positions off the map.
#include <gtest/gtest.h>

#include "interpreter/services/map_services.h"
#include "interpreter/variable_plus_info.h"
#include "variable_plus_fixture.h"

namespace interpreter_testing {
namespace {

struct AutotileCall {
  int32_t kind, value, halfX, halfY, layer;
  bool withQuarter;
  // The defaulted comparison covers every field, so a recorded list can be compared with an
  // expected one in a single check, order included.
  bool operator==(const AutotileCall&) const = default;
};

// Answers the autotile query with 1000 x kind + the value, recording it.
class AutotileAnswers final : public MapServices {
 public:
  // Keeps a plain pointer and owns nothing; the list has to outlive this object.
  explicit AutotileAnswers(std::vector<AutotileCall>* calls) : calls_(calls) {}
  int32_t AutotileInfo(int32_t kind, int32_t value, int32_t halfX, int32_t halfY, int32_t layer,
                       bool withQuarter) override {
    calls_->push_back({kind, value, halfX, halfY, layer, withQuarter});
    // The thousands show the kind and the rest the autotile, as in 2003 for kind 2 of autotile 3.
    return 1000 * kind + value;
  }

 private:
  std::vector<AutotileCall>* calls_;
};

class MapPositionInfoTest : public VariablePlusTest {
 protected:
  void SetUp() override {
    // This must come first: it gives the layers their 20 x 15 cells and the tag and flag tables
    // their 64 zeroed entries, which the lines below index.
    VariablePlusTest::SetUp();
    // Tile (3, 4): chip 1 (tag 7) on layer 0, chip 2 (no tag) on layer 1,
    // chip 4 (tag 5) on layer 2. Tile (3, 5): chip 3 (tag 9) on layer 0
    // under chip 2 (no tag) on layer 1.
    SetCell(0, 3, 4, Chip(1));
    SetCell(1, 3, 4, Chip(2));
    SetCell(2, 3, 4, Chip(4));
    SetCell(0, 3, 5, Chip(3));
    SetCell(1, 3, 5, Chip(2));
    // Tags and flags are looked up by tile id, not by the cell's value: chip 1 has the id 33.
    g_map.terrainTags[ChipId(1)] = 7;
    g_map.terrainTags[ChipId(4)] = 5;
    g_map.terrainTags[ChipId(3)] = 9;
    // The flags are spread over two chips of tile (3, 4), on layers 2 and 0, so a query that reads
    // the wrong layer gives a different number.
    g_map.tileFlags[ChipId(4)] = TILE_ABOVE | TILE_COUNTER | TILE_EDGE_DOWN;
    g_map.tileFlags[ChipId(1)] = TILE_ROW_DRAW | TILE_DEFER | TILE_BUSH;
    // Tile (1, 1): a wall. Tile (8, 8): autotile 3 on layer 1 under chip 6.
    SetCell(0, 1, 1, Chip(5));
    g_map.tileFlags[ChipId(5)] = TILE_WALL;
    // The cell holds (3 + 1) x 100,000 + 1234 = 401,234. The chip above it lets a test show that
    // an autotile query looks past ordinary chips.
    SetCell(1, 8, 8, Autotile(3));
    SetCell(2, 8, 8, Chip(6));
  }
  void TearDown() override {
    // The installed service writes into autotileCalls_ of this very object. Left installed, it
    // would keep a dangling pointer once the test is destroyed.
    InstallMapServices(nullptr);
    VariablePlusTest::TearDown();
  }
  void AnswerAutotiles() { InstallMapServices(std::make_unique<AutotileAnswers>(&autotileCalls_)); }

  std::vector<AutotileCall> autotileCalls_;
};

TEST_F(MapPositionInfoTest, TerrainTagsByLayerAndVersion) {
  struct Case {
    const char* name;
    int32_t version;
    int32_t x, y, query;
    bool half;
    int32_t expected;
  };
  // Half tile (6, 9) is the lower half of tile (3, 4), whose topmost tag is 5. Versions 203 to 317
  // look one half tile lower, at the feet: row 10 belongs to tile (3, 5), so the answer is 9. A
  // query in whole tiles starts from the upper half, (6, 8), and its feet in row 9 are still on
  // tile (3, 4), which gives 5.
  const Case cases[] = {
      {"half tiles, newer data: the topmost layer with a tag at the cell", 330, 6, 9, 0, true, 5},
      {"half tiles, 203..317: the tag under a character's feet", 250, 6, 9, 0, true, 9},
      {"half tiles, oldest data: as the newest", 202, 6, 9, 0, true, 5},
      {"half tiles, newer data: a tag on the lowest layer alone", 330, 6, 10, 0, true, 9},
      {"half tiles, oldest data: a tag on the lowest layer alone", 202, 7, 11, 0, true, 9},
      {"tiles: under the feet of a character on the tile", 330, 3, 4, 0, false, 5},
      {"tiles, the tile below", 330, 3, 5, 0, false, 9},
      {"layer 0", 330, 6, 8, 8, true, 7},
      {"layer 1", 330, 6, 8, 9, true, 0},
      {"layer 2", 330, 3, 4, 10, false, 5},
      {"layer 0 of the tile below", 330, 3, 5, 8, false, 9},
  };
  for (const Case& c : cases) {
    g_editorVersion = c.version;
    EXPECT_EQ(Position(c.x, c.y, c.query, c.half), c.expected) << c.name;
  }
}

TEST_F(MapPositionInfoTest, TheFirstEventStandingThereThatIsNotErased) {
  Vizu_Event& erased = AddMapEvent(4);
  erased.x = 10;
  erased.y = 10;
  erased.erased = 1;
  Vizu_Event& erasing = AddMapEvent(6);
  erasing.x = 10;
  erasing.y = 10;
  // A fade under way is enough for the event to be passed over, though its erased field is not
  // set.
  erasing.eraseTotal = 20;
  AddMapEvent(3).x = 10;
  // The reference from AddMapEvent served for x; the event just added is the last in the list, so
  // back() reaches it again.
  g_mapEvents.back().y = 10;
  AddMapEvent(5).x = 11;
  g_mapEvents.back().y = 10;
  EXPECT_EQ(Position(10, 10, 1, true), 3);
  EXPECT_EQ(Position(11, 10, 1, true), 5);
  EXPECT_EQ(Position(12, 10, 1, true), -1);
  // Event 3 at half tile (10, 10) and event 5 at (11, 10) both stand on this tile, and 3 is the
  // answer.
  EXPECT_EQ(Position(5, 5, 1), 3) << "a tile holds half tiles 10 and 11";
  EXPECT_EQ(Position(6, 5, 1), -1);
}

TEST_F(MapPositionInfoTest, PassabilityAndBlockingEvents) {
  EXPECT_EQ(Position(1, 1, 2), 1) << "a wall tile";
  // Tile (1, 1) covers the half tiles 2 and 3 in both directions, so these two checks take its
  // opposite corners.
  EXPECT_EQ(Position(2, 2, 2, true), 1) << "its half tiles";
  EXPECT_EQ(Position(3, 3, 2, true), 1);
  EXPECT_EQ(Position(2, 1, 2), 0);
  EXPECT_EQ(Position(4, 4, 2, true), 0);
  // Queries 2 and 3 both answer 0 here before the event is placed, so the 1 further down can come
  // from nothing but the event.
  EXPECT_EQ(Position(4, 4, 3, true), 0);
  Vizu_Event& event = AddMapEvent(4);
  event.x = 4;
  event.y = 4;
  event.graphicName = "Guard.png";
  EXPECT_EQ(Position(4, 4, 2, true), 0) << "an event does not make the ground impassable";
  EXPECT_EQ(Position(4, 4, 3, true), 1) << "but it blocks the cell";
  EXPECT_EQ(Position(2, 2, 3), 1) << "a tile: the event on its upper left half tile";
  g_mapEvents[0].passThrough = 1;
  EXPECT_EQ(Position(4, 4, 3, true), 0) << "a pass-through event blocks nothing";
}

// The passability query at every edge of the 20 x 15 map, in half tiles
// (40 x 30 cells) and in tiles: the last row and column still answer from
// their tiles, one beyond them on any side is impassable.
TEST_F(MapPositionInfoTest, PassabilityAtTheEdgesOfTheMap) {
  struct Case {
    int32_t x, y;
    bool half;
    int32_t expected;
  };
  // Nothing wraps for this query: (-1, 0) is impassable rather than being read from column 39. In
  // tiles, (19, 14) covers the half tiles 38, 39 and 28, 29, the last ones on the map.
  const Case cases[] = {
      {0, 0, true, 0},  {39, 0, true, 0},  {40, 0, true, 1},  {-1, 0, true, 1},  {0, 29, true, 0},
      {0, 30, true, 1}, {0, -1, true, 1},  {39, 29, true, 0}, {40, 29, true, 1}, {39, 30, true, 1},
      {0, 0, false, 0}, {19, 0, false, 0}, {20, 0, false, 1}, {-1, 0, false, 1}, {0, 14, false, 0},
      {0, 15, false, 1}, {0, -1, false, 1}, {19, 14, false, 0}, {20, 14, false, 1}, {19, 15, false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Position(c.x, c.y, 2, c.half), c.expected)
        << (c.half ? "half tiles (" : "tiles (") << c.x << ", " << c.y << ")";
  }
}

// In tiles, a game that moves by whole tiles also tests the half row above
// the tile; only the top row shows it, where that half row lies off the map
// unless the character's whole body collides. Byte 8 is whole-tile
// movement, byte 9 full-tile collision.
TEST_F(MapPositionInfoTest, WholeTileMovementAlsoTestsTheHalfRowAbove) {
  struct Case {
    uint8_t wholeTile, fullTileCollision;
    int32_t topRow, secondRow;
  };
  // The third case is the one that differs: tile (6, 0) has half row -1 above it, which is off the
  // map, so it is blocked. For tile (6, 1) the row above is half row 1, open ground of tile (6,
  // 0).
  const Case cases[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    // Starting each case from 16 zeros keeps the setting bytes of the case before from leaking in.
    g_vizuSettings.byteSettings.assign(16, 0);
    g_vizuSettings.byteSettings[BYTE_WHOLE_TILE_MOVEMENT] = c.wholeTile;
    g_vizuSettings.byteSettings[BYTE_FULL_TILE_COLLISION] = c.fullTileCollision;
    // The braces turn the byte into an int; a uint8_t would be printed as a character.
    EXPECT_EQ(Position(6, 0, 2), c.topRow) << "whole tiles " << int{c.wholeTile} << ", full collision "
                                           << int{c.fullTileCollision};
    EXPECT_EQ(Position(6, 1, 2), c.secondRow) << "whole tiles " << int{c.wholeTile};
  }
  g_vizuSettings.byteSettings.clear();
}

TEST_F(MapPositionInfoTest, ChipNumbersWithTheOlderNumbering) {
  SetCell(0, 5, 5, Autotile(20));
  struct Case {
    int32_t version, utf8, x, y, query, expected;
  };
  // Older numbering subtracts 16: chip id 36 becomes 20 and 33 becomes 17. Autotile 20 has no
  // number there and gives -1, not 4, while an empty position stays 0. Either condition is enough
  // alone, an old version or data that is not UTF-8, as the rows with 330 and utf8 0 show.
  const Case cases[] = {
      {330, 1, 3, 4, 4, ChipId(4)}, {330, 1, 3, 4, 5, ChipId(1)}, {330, 1, 3, 4, 6, ChipId(2)},
      {330, 1, 3, 4, 7, ChipId(4)}, {330, 1, 5, 5, 5, 20},        {330, 1, 5, 5, 4, 20},
      {330, 1, 9, 9, 4, 0},  // nothing on any layer
      {229, 1, 3, 4, 4, ChipId(4) - 16}, {229, 1, 3, 4, 5, ChipId(1) - 16}, {229, 1, 5, 5, 5, -1},
      {330, 0, 3, 4, 6, ChipId(2) - 16},  {330, 0, 5, 5, 5, -1},  {229, 1, 9, 9, 4, 0},
  };
  for (const Case& c : cases) {
    g_editorVersion = c.version;
    g_vizuSettings.dataUtf8 = c.utf8;
    EXPECT_EQ(Position(c.x, c.y, c.query), c.expected)
        << "version " << c.version << " utf8 " << c.utf8 << " (" << c.x << "," << c.y << ") query " << c.query;
  }
}

TEST_F(MapPositionInfoTest, AutotileInformationOfTheTopmostAutotile) {
  AnswerAutotiles();
  EXPECT_EQ(Position(17, 16, 11, true), 3) << "kind 0 of autotile 3";
  EXPECT_EQ(Position(8, 8, 13), 2003);
  EXPECT_EQ(Position(8, 8, 16), 5003);
  // Queries 11 to 16 become kinds 0 to 5. The service receives half tiles either way: 17, 16 as
  // given, and 16, 16 for tile (8, 8). Layer 1 shows that the chip on layer 2 was skipped.
  EXPECT_EQ(autotileCalls_, (std::vector<AutotileCall>{
                                {0, 3, 17, 16, 1, true}, {2, 3, 16, 16, 1, false}, {5, 3, 16, 16, 1, false}}));
  autotileCalls_.clear();
  EXPECT_EQ(Position(3, 4, 12), 0) << "no autotile under the position";
  EXPECT_TRUE(autotileCalls_.empty());
  SetCell(0, 6, 6, Autotile(1));
  // This puts autotile 0 above autotile 1. Its cell is not zero (101,234), so it has to be
  // recognised by its id and passed over.
  SetCell(2, 6, 6, Autotile(0));
  EXPECT_EQ(Position(6, 6, 15), 4001) << "the empty autotile 0 is none";
  g_editorVersion = 229;
  EXPECT_EQ(Position(6, 6, 16), 5001 - 16) << "query 16 in the older numbering";
}

TEST_F(MapPositionInfoTest, TheFiveFlagBits) {
  // Queries 17, 18 and 19 read layers 0, 1 and 2. The five flags are packed into bits 0 to 4 of
  // the answer.
  EXPECT_EQ(Position(3, 4, 17), 0b01110) << "row pass, look-through, bush";
  EXPECT_EQ(Position(3, 4, 18), 0);
  EXPECT_EQ(Position(3, 4, 19), 0b10001) << "above, counter; the edge bits are not among them";
  // Chip 40 has the id 72, past the 64 entries of the flag table.
  SetCell(0, 9, 9, Chip(40));
  EXPECT_EQ(Position(9, 9, 17), -1) << "a chip beyond the flag table";
  EXPECT_EQ(Position(3, 4, 20), 0) << "an unknown query";
}

TEST_F(MapPositionInfoTest, ThePositionWarningIsGivenOncePerRun) {
  // Counts anew at each call, so it stays right after reports_ is cleared.
  const auto warnings = [&] { return static_cast<int32_t>(reports_.size()); };
  g_testPlay = 1;
  Position(5, 5, 0);
  EXPECT_EQ(warnings(), 0) << "on the map";
  Position(-1, 14, 0);
  // An assertion that stops the test, because the next line reads the first report.
  ASSERT_EQ(warnings(), 1);
  EXPECT_EQ(reports_[0][1], "指定した位置 X -1 Y 14  （マップ限界 X 19  Y 14）");
  Position(40, 0, 0, true);
  EXPECT_EQ(warnings(), 1) << "once a run";

  struct Case {
    const char* name;
    int32_t testPlay, flags, version;
    bool reported, stillPending;
  };
  // Two conditions leave the warning pending, no test play and the marker file, so it can still
  // come later. Older data uses it up without a report.
  const Case cases[] = {
      {"a test play", 1, 0, 330, true, false},
      {"not a test play", 0, 0, 330, false, true},
      {"the marker file", 1, TEST_PLAY_FLAG_NO_POSITION_WARNINGS, 330, false, true},
      {"older data: silent, but only once too", 1, 0, 229, false, false},
  };
  for (const Case& c : cases) {
    reports_.clear();
    // Giving the warning clears this, so each case has to set it again.
    g_positionWarningPending = 1;
    g_testPlay = c.testPlay;
    g_testPlayFlags = c.flags;
    g_editorVersion = c.version;
    Position(40, 0, 0, true);
    EXPECT_EQ(warnings(), c.reported ? 1 : 0) << c.name;
    EXPECT_EQ(g_positionWarningPending, c.stillPending ? 1 : 0) << c.name;
  }
  reports_.clear();
  g_testPlay = 1;
  g_testPlayFlags = 0;
  // The last case left version 229, under which the query below would answer 37 - 16 = 21.
  g_editorVersion = 330;
  g_positionWarningPending = 1;
  // X -38 wraps to half tile 2 of 40, and (2, 2) belongs to the wall at tile (1, 1), chip 5.
  EXPECT_EQ(Position(-38, 2, 5, true), ChipId(5)) << "the query goes on with the position as it is (wrapped)";
}

}  // namespace
}  // namespace interpreter_testing
