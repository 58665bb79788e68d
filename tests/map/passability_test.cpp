// Tile ids and the passability tests of the current map.
#include <string>
#include <vector>

#include "map_fixture.h"

namespace map_testing {
namespace {

// Chips of the passability map: chip 0 open floor, then one chip per flag
// word the cases need.
enum Chip : int32_t {
  // A chip's value is its index into CHIP_FLAGS, so both lists keep the same order and length.
  // CHIP_COUNT, 11 here, is the first chip without an entry; the counter test gives it flags of
  // its own.
  FLOOR = 0,
  WALL,
  DOWN_CLOSED,
  RIGHT_CLOSED,
  LEFT_CLOSED,
  LOWER_LEFT_QUARTER,
  UPPER_RIGHT_QUARTER,
  DEFER,
  ABOVE,
  ABOVE_QUARTERS,
  UP_CLOSED,
  CHIP_COUNT
};
// In quarter mode the edge bits name blocked quarters instead of closed edges: with TILE_QUARTERS
// the left bit blocks the lower left quarter and the right bit the upper right one. Without it the
// same left bit closes the left edge.
const std::vector<int32_t> CHIP_FLAGS = {
    0, TILE_WALL, TILE_EDGE_DOWN, TILE_EDGE_RIGHT, TILE_EDGE_LEFT, TILE_QUARTERS | TILE_EDGE_LEFT,
    TILE_QUARTERS | TILE_EDGE_RIGHT, TILE_DEFER, TILE_ABOVE, TILE_ABOVE | TILE_QUARTERS, TILE_EDGE_UP};
// A chip beyond the flag list.
constexpr int32_t UNLISTED_CHIP = 50;

class PassabilityTest : public MapTest {
 protected:
  // A 10 x 10 map of floor on layer 0 and empty upper layers.
  void SetUp() override {
    MapTest::SetUp();
    MakeMap(10, 10, ChipFlags(CHIP_FLAGS));
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 0; y < 10; ++y) SetChip(0, x, y, FLOOR);
  }
};

struct PassCase {
  const char* name;
  // Chips are placed by whole tile, while the tested position below counts half tiles: tile (2, 2)
  // covers half cells 4..5 on both axes.
  std::vector<std::array<int32_t, 4>> chips;  // layer, tile x, tile y, chip
  // The character covers columns x and x + 1, with its feet in row y + 1. The map has 20 half
  // cells a side, so x = 18 still fits (18 and 19), while x = 19 reaches column 20 and y = 19 puts
  // the feet in row 20. Direction 0 is a jump; step is 1 for a half tile, 2 for a whole one.
  int32_t x, y, d, step;
  bool fullTile;
  bool expected;
  // Last and defaulted, so that cases without a loop can leave it out.
  uint8_t loopX = 0;
};

class PassabilityTable : public PassabilityTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassabilityTable, AnswersAsTheFlagsSay) {
  const PassCase& c = GetParam();
  for (const auto& chip : c.chips) SetChip(chip[0], chip[1], chip[2], chip[3]);
  g_map.loopX = c.loopX;
  // The generated tests are only numbered, so the name in the message tells which row failed.
  EXPECT_EQ(g_map.IsPassable(c.x, c.y, c.d, c.step, c.fullTile), c.expected) << c.name;
}

// The character at (4, 3) stands on tile (2, 2) with its feet on the tile's
// upper half row; at (4, 4) on its lower half row.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassabilityTable,
    ::testing::Values(
        PassCase{"wall blocks down", {{0, 2, 2, WALL}}, 4, 3, 2, 1, false, false},
        PassCase{"wall blocks left", {{0, 2, 2, WALL}}, 4, 3, 4, 1, false, false},
        PassCase{"wall blocks right", {{0, 2, 2, WALL}}, 4, 3, 6, 1, false, false},
        PassCase{"wall blocks up", {{0, 2, 2, WALL}}, 4, 3, 8, 1, false, false},
        PassCase{"wall blocks a jump", {{0, 2, 2, WALL}}, 4, 3, 0, 1, false, false},
        PassCase{"wall blocks whole steps", {{0, 2, 2, WALL}}, 4, 3, 2, 2, false, false},
        PassCase{"upper half steps down past a closed lower edge", {{0, 2, 2, DOWN_CLOSED}}, 4, 3, 2, 1, false, true},
        PassCase{"lower half is stopped by it", {{0, 2, 2, DOWN_CLOSED}}, 4, 4, 2, 1, false, false},
        PassCase{"a whole step is stopped by it", {{0, 2, 2, DOWN_CLOSED}}, 4, 4, 2, 2, false, false},
        PassCase{"a closed lower edge lets one walk up", {{0, 2, 2, DOWN_CLOSED}}, 4, 4, 8, 1, false, true},
        PassCase{"lower half steps up within the tile past a closed upper edge", {{0, 2, 2, UP_CLOSED}}, 4, 4, 8, 1,
                 false, true},
        PassCase{"upper half is stopped by it", {{0, 2, 2, UP_CLOSED}}, 4, 3, 8, 1, false, false},
        PassCase{"a whole step up is stopped by it", {{0, 2, 2, UP_CLOSED}}, 4, 4, 8, 2, false, false},
        PassCase{"a closed upper edge lets one walk down", {{0, 2, 2, UP_CLOSED}}, 4, 3, 2, 1, false, true},
        PassCase{"a closed upper edge lets one walk sideways", {{0, 2, 2, UP_CLOSED}}, 4, 3, 6, 1, false, true},
        PassCase{"straddling, right edge of the left tile", {{0, 2, 2, RIGHT_CLOSED}}, 5, 3, 6, 1, false, false},
        PassCase{"straddling, left edge of the right tile", {{0, 3, 2, LEFT_CLOSED}}, 5, 3, 4, 1, false, false},
        PassCase{"straddling away from the closed edge", {{0, 2, 2, RIGHT_CLOSED}}, 5, 3, 4, 1, false, true},
        PassCase{"on the tile, the right edge stops a step right", {{0, 2, 2, RIGHT_CLOSED}}, 4, 3, 6, 1, false, false},
        PassCase{"quarters: standing on the blocked quarter", {{0, 2, 2, LOWER_LEFT_QUARTER}}, 4, 4, 2, 1, false, false},
        PassCase{"quarters: beside the blocked quarter", {{0, 2, 2, LOWER_LEFT_QUARTER}}, 5, 4, 2, 1, false, true},
        PassCase{"quarters: above the blocked quarter", {{0, 2, 2, LOWER_LEFT_QUARTER}}, 4, 3, 6, 1, false, true},
        PassCase{"quarters: whole steps see any quarter", {{0, 2, 2, LOWER_LEFT_QUARTER}}, 4, 3, 6, 2, false, false},
        PassCase{"defer on layer 2 over a wall", {{0, 2, 2, WALL}, {2, 2, 2, DEFER}}, 4, 3, 2, 1, false, false},
        PassCase{"floor on layer 2 covers the wall", {{0, 2, 2, WALL}, {2, 2, 2, FLOOR}}, 4, 3, 2, 1, false, true},
        PassCase{"y = -1 with full-tile collision", {}, 4, -1, 2, 1, true, true},
        PassCase{"y = -1 without it", {}, 4, -1, 2, 1, false, false},
        PassCase{"last column without loop", {}, 19, 3, 2, 1, false, false},
        PassCase{"the column before it", {}, 18, 3, 2, 1, false, true},
        PassCase{"last row without loop", {}, 4, 19, 8, 1, false, false},
        PassCase{"the row before it", {}, 4, 18, 8, 1, false, true},
        PassCase{"last row on a map looping only sideways", {}, 4, 19, 8, 1, false, false, 1},
        PassCase{"left of the map without loop", {}, -2, 3, 2, 1, false, false},
        PassCase{"left of the map on a looping axis", {}, -2, 3, 2, 1, false, true, 1},
        PassCase{"negative odd column is odd", {{0, 9, 2, UPPER_RIGHT_QUARTER}}, -1, 3, 2, 1, false, false, 1},
        PassCase{"an id beyond the flags", {{0, 2, 2, UNLISTED_CHIP}}, 4, 3, 2, 1, false, false}));

TEST_F(PassabilityTest, TheCellTestLooksThroughAboveAndDeferTiles) {
  // IsCellPassable takes the half cell itself, with no offset for the feet: (4, 4) is the upper
  // left cell of tile (2, 2).
  SetChip(0, 2, 2, WALL);
  SetChip(2, 2, 2, ABOVE);
  EXPECT_FALSE(g_map.IsCellPassable(4, 4)) << "an above tile over a wall";
  SetChip(2, 2, 2, DEFER);
  EXPECT_FALSE(g_map.IsCellPassable(4, 4)) << "a deferring tile over a wall";
  // This chip has the quarter bit but no edge bit, so it blocks none of its quarters, and it
  // settles the answer before the wall on layer 0 is reached.
  SetChip(2, 2, 2, ABOVE_QUARTERS);
  EXPECT_TRUE(g_map.IsCellPassable(4, 4)) << "an above tile in quarter mode is not looked through";
  SetChip(0, 2, 2, FLOOR);
  SetChip(2, 2, 2, ABOVE);
  EXPECT_TRUE(g_map.IsCellPassable(4, 4));
  // Cell (6, 7) has an even column and an odd row, which makes it the lower left quarter of tile
  // (3, 3); (7, 7) is the lower right one.
  SetChip(0, 3, 3, LOWER_LEFT_QUARTER);
  EXPECT_FALSE(g_map.IsCellPassable(6, 7)) << "the blocked quarter";
  EXPECT_TRUE(g_map.IsCellPassable(7, 7));
  EXPECT_FALSE(g_map.IsCellPassable(20, 0)) << "outside the map";
  SetChip(0, 5, 5, UNLISTED_CHIP);
  EXPECT_FALSE(g_map.IsCellPassable(10, 10)) << "an id beyond the flags";
}

// The single-cell test at the edges of the 10 x 10 map (20 x 20 half-tile
// cells): the last row and column are inside, one beyond on any side is
// outside, unless that axis loops.
TEST_F(PassabilityTest, TheCellTestAtTheEdgesOfTheMap) {
  struct Case {
    int32_t x, y;
    uint8_t loopX, loopY;
    bool expected;
  };
  // Each axis wraps by its own byte: (20, 0) with loopX reads column 0 and is open, while (0, 20)
  // with loopX alone stays outside because row 20 needs loopY.
  const Case cases[] = {
      {0, 0, 0, 0, true},   {19, 0, 0, 0, true},  {0, 19, 0, 0, true},  {19, 19, 0, 0, true},
      {20, 0, 0, 0, false}, {0, 20, 0, 0, false}, {-1, 0, 0, 0, false}, {0, -1, 0, 0, false},
      {20, 19, 0, 0, false}, {19, 20, 0, 0, false}, {20, 0, 1, 0, true}, {-1, 0, 1, 0, true},
      {0, 20, 1, 0, false}, {0, 20, 0, 1, true},   {0, -1, 0, 1, true},
  };
  for (const Case& c : cases) {
    g_map.loopX = c.loopX;
    g_map.loopY = c.loopY;
    // The loop bytes are uint8_t, which a stream would print as characters; int{} makes them show
    // as 0 or 1.
    EXPECT_EQ(g_map.IsCellPassable(c.x, c.y), c.expected)
        << "(" << c.x << ", " << c.y << ") loops " << int{c.loopX} << int{c.loopY};
  }
}

TEST_F(PassabilityTest, TileIdsWrapOntoTheMap) {
  SetChip(0, 9, 0, 7);
  // The cell value is written directly: the unit goes into it three times, and the remainder of
  // 1234 does not change the id. The id is one less than the autotile's number.
  g_map.mapData.layers[1][0][0] = 3 * AUTOTILE_CELL_UNIT + 1234;
  // TileIdAt wraps although this test has set no loop byte yet. Column 19 halves to tile 9, where
  // the chip was put.
  EXPECT_EQ(g_map.TileIdAt(-1, 0, 0), 7 + FIRST_CHIP_TILE_ID) << "x = -1 reads half-tile column 19";
  EXPECT_EQ(g_map.TileIdAt(19, 20, 0), 7 + FIRST_CHIP_TILE_ID);
  EXPECT_EQ(g_map.TileIdAt(1, -20, 1), 2) << "autotile 3 has id 2";
  EXPECT_EQ(g_map.TileIdAt(0, 0, 2), 0) << "an empty cell is autotile 1";
  EXPECT_EQ(g_map.TileIdAt(0, 0, 3), -1);
  MakeMap(0, 5);
  EXPECT_EQ(g_map.TileIdAt(0, 0, 0), -1) << "a map without size";
  EXPECT_FALSE(g_map.IsPassable(0, 0, 2, 1, false));
  // With looping on, a coordinate would be wrapped by a width of 0, an integer division by zero,
  // so the size has to be tested before the wrap.
  g_map.loopX = g_map.loopY = 1;
  EXPECT_FALSE(g_map.IsPassable(0, 0, 2, 1, false)) << "looping axes of no size divide by nothing";
  EXPECT_FALSE(g_map.IsCellPassable(0, 0));
  EXPECT_EQ(g_map.TerrainTagAt(0, 0), 0);
}

TEST_F(PassabilityTest, TheTerrainTagIsTheLargerOfTheTopmostTaggedLayer) {
  // Tags are indexed by tile id, and chips start at FIRST_CHIP_TILE_ID. The entries below it stay
  // 0, so the empty upper layers, whose id is 0, count as untagged and the floor's 9 comes
  // through.
  g_map.terrainTags.assign(FIRST_CHIP_TILE_ID + CHIP_COUNT, 0);
  g_map.terrainTags[FIRST_CHIP_TILE_ID + FLOOR] = 9;
  g_map.terrainTags[FIRST_CHIP_TILE_ID + WALL] = 3;
  g_map.terrainTags[FIRST_CHIP_TILE_ID + DEFER] = 5;
  // Feet of a character at (4, 3): cells (4, 4) and (5, 4), both on tile (2, 2).
  EXPECT_EQ(g_map.TerrainTagAt(4, 3), 9);
  SetChip(2, 2, 2, WALL);
  EXPECT_EQ(g_map.TerrainTagAt(4, 3), 3) << "the topmost tagged layer wins over a larger tag below";
  // At x = 5 the left foot is in column 5 on tile 2 with tag 3, the right foot in column 6 on tile
  // 3 with tag 5.
  SetChip(2, 3, 2, DEFER);
  EXPECT_EQ(g_map.TerrainTagAt(5, 3), 5) << "the larger of the two feet";
  // The right foot now yields 0, and the search does not go on to the floor below it; otherwise
  // the answer would be the floor's 9 instead of the left foot's 3.
  SetChip(2, 3, 2, UNLISTED_CHIP + 100);
  EXPECT_EQ(g_map.TerrainTagAt(5, 3), 3) << "an id beyond the tags gives no tag";
  // The tiles and tags stay in place, so the map id alone turns the 3 into 0.
  g_map.mapId = -1;
  EXPECT_EQ(g_map.TerrainTagAt(4, 3), 0) << "no map";
}

TEST_F(PassabilityTest, CountersAreFoundByTileOrBySixCells) {
  std::vector<int32_t> flags = ChipFlags(CHIP_FLAGS);
  flags.push_back(TILE_COUNTER);
  g_map.tileFlags = flags;
  SetChip(1, 2, 2, CHIP_COUNT);  // the counter, covering half cells 4..5 x 4..5
  // The answers fit a search of columns x - 1 to x + 1 in rows y and y + 1. From (6, 4) it covers
  // columns 5 to 7 and meets the counter at 5; from (7, 4) it begins at 6 and misses. From (4, 3)
  // it still reaches row 4, from (4, 2) only rows 2 and 3.
  for (const auto& [x, y, expected] : std::vector<std::tuple<int32_t, int32_t, bool>>{
           {4, 4, true}, {6, 4, true}, {7, 4, false}, {3, 4, true}, {2, 4, false}, {4, 3, true}, {4, 2, false}})
    EXPECT_EQ(g_map.IsCounterCell(x, y), expected) << "half tiles at " << x << ", " << y;
  g_vizuSettings.byteSettings[BYTE_WHOLE_TILE_MOVEMENT] = 1;
  EXPECT_TRUE(g_map.IsCounterCell(4, 4));
  EXPECT_TRUE(g_map.IsCounterCell(5, 5));
  EXPECT_FALSE(g_map.IsCounterCell(6, 4)) << "whole tiles look at the cell only";
  SetChip(1, 2, 2, UNLISTED_CHIP + 100);
  EXPECT_FALSE(g_map.IsCounterCell(4, 4)) << "an id beyond the flags";
  g_map.mapId = -1;
  EXPECT_FALSE(g_map.IsCounterCell(4, 4));
}

}  // namespace
}  // namespace map_testing
