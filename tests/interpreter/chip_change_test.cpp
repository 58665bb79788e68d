// The chip change command: the fill, the corner codes recomputed on and
// around the rectangle, the chip numbering of literals and variables, and
// the operands that change nothing.
#include <gtest/gtest.h>

#include <array>

#include "data/basic_settings.h"
#include "interpreter/autotile_code.h"
#include "interpreter_fixture.h"
#include "state/system_state.h"

namespace interpreter_testing {
namespace {

// A cell of 100'000 or more is an autotile: slot times 100'000 plus a four-digit corner code, so
// 604'444 is slot 6 with corners 4444. Smaller values are basic chips. Dividing a cell by EMPTY
// therefore gives its slot, and EMPTY itself is slot 1 with code 0.
constexpr int32_t EMPTY = 100'000;

// The digits stand for the top-left, top-right, bottom-left and bottom-right quarters. Each is 0
// with no matching neighbour, 1 with the one above or below, 2 with the one beside, 3 with both,
// and 4 when the diagonal matches as well.
TEST(AutotileCode, DigitsFollowTheNeighboursOfEachQuarter) {
  struct Case {
    // The 3 x 3 neighbourhood row by row from the top-left; byte 4 is the cell itself.
    std::array<uint8_t, 9> mask;
    int32_t code;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0},     // isolated
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 4444},  // surrounded
      {{1, 1, 1, 1, 0, 1, 1, 1, 1}, 4444},  // the cell itself is not read
      {{0, 1, 0, 0, 0, 0, 0, 0, 0}, 1100},  // only above
      {{0, 0, 0, 1, 0, 0, 0, 0, 0}, 2020},  // only left
      {{0, 1, 0, 1, 0, 1, 0, 0, 0}, 3322},  // above, left and right, no diagonals
      {{0, 0, 0, 0, 0, 1, 0, 1, 1}, 214},   // right, below and bottom-right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeAutotileCode(c.mask), c.code);
    uint32_t bits = 0;
    for (size_t k = 0; k < 9; ++k) bits |= static_cast<uint32_t>(c.mask[k]) << k;
    EXPECT_EQ(AutotileCodeOfBits(bits), c.code) << "the packed form: bit k is mask byte k";
  }
}

// Runs single chip change commands on a map of 10 x 8 cells and reads the cells back.
class ChipChangeTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    SetMapSize(10, 8);
    g_map.tileFlags.assign(100, 0);
    g_editorVersion = 300;
    g_vizuSettings.dataUtf8 = 1;
  }
  void TearDown() override {
    // One test switches the mode to 1; it is put back for the tests that follow.
    g_system.tileImageMode = 0;
    g_vizuSettings.dataUtf8 = -1;
    InterpreterTest::TearDown();
  }
  // The header comes first, since ResizeLayers takes its size from it.
  static void SetMapSize(int32_t width, int32_t height) {
    g_map.mapData.header.width = width;
    g_map.mapData.header.height = height;
    g_map.mapData.ResizeLayers();
  }
  // Layers count from 1 here, as in the command, but from 0 in Cell: a change on layer 1 is read
  // back from Cell(0, x, y).
  void Change(int32_t layer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t chip) {
    EventScript script;
    script.Command(CMD_CHANGE_CHIP, {layer, x, y, w, h, chip});
    Vizu_Interpreter& run = Run(script.Build());
    Step(run);
  }
  static int32_t Cell(int32_t layer, int32_t x, int32_t y) { return g_map.mapData.Cell(layer, x, y); }
};

// Chip 5 is autotile slot 6. The top-left cell has matches to the right, below and diagonally
// between them, which gives 0214; the bottom-right cell has them above, left and top-left, which
// gives 4120.
TEST_F(ChipChangeTest, AnAutotileRectangleGetsItsEdgesOnEmptyCells) {
  Change(1, 2, 2, 3, 3, 5);
  EXPECT_EQ(Cell(0, 3, 3), 604444) << "centre";
  EXPECT_EQ(Cell(0, 2, 2), 600214) << "top-left";
  EXPECT_EQ(Cell(0, 3, 2), 602244) << "top-middle";
  EXPECT_EQ(Cell(0, 4, 4), 604120) << "bottom-right";
  // The rows just above and below the rectangle lie in the ring that is visited for new corners,
  // yet empty cells there keep their value.
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(Cell(0, i, 1), EMPTY);
    EXPECT_EQ(Cell(0, i, 5), EMPTY);
  }
  EXPECT_EQ(Cell(0, 1, 3), EMPTY);
  EXPECT_EQ(Cell(1, 3, 3), EMPTY) << "other layers stay";
}

// Layers are numbered 1 to 3 in the command: each, the top one too, takes
// the chip, and the others stay as they were.
TEST_F(ChipChangeTest, EachLayerUpToTheTopOneIsChanged) {
  for (int32_t layer = 1; layer <= 3; ++layer) {
    // All layers are emptied for each round, so a chip from the round before cannot pass for a
    // change made now.
    for (auto& cells : g_map.mapData.layers) cells.assign(10, std::vector<int32_t>(8, EMPTY));
    Change(layer, 6, 5, 1, 1, 16);
    for (int32_t other = 0; other < 3; ++other)
      EXPECT_EQ(Cell(other, 6, 5), other == layer - 1 ? 8 : EMPTY) << "layer " << layer << ", seen on " << other + 1;
  }
}

// Only the cells to the right, below and at the bottom-right are inside the map, and they are
// empty. The other five count as matching: digit 4 top-left, 1 top-right, 2 bottom-left and 0
// bottom-right.
TEST_F(ChipChangeTest, CellsOutsideTheMapCountAsTheSameAutotile) {
  Change(1, 0, 0, 1, 1, 5);
  EXPECT_EQ(Cell(0, 0, 0), 604120);
}

TEST_F(ChipChangeTest, ABasicChipRecomputesTheAutotilesAroundIt) {
  Change(2, 0, 0, 10, 8, 7);  // the whole layer one autotile: full corners everywhere
  ASSERT_EQ(Cell(1, 4, 4), 804444);
  Change(2, 4, 4, 1, 1, 16);  // literal 16 is chip 40 of the layers: basic chip 8
  EXPECT_EQ(Cell(1, 4, 4), 8);
  EXPECT_EQ(Cell(1, 3, 3), 804443) << "its bottom-right diagonal is gone";
  EXPECT_EQ(Cell(1, 4, 3), 804422) << "above it: the lower quarters keep only their side neighbours";
  EXPECT_EQ(Cell(1, 2, 2), 804444) << "outside the ring nothing changes";
}

// Chip 0 is slot 1 and is written with full corners, 104444. The corner pass handles slots from 2
// up, so that value stays.
TEST_F(ChipChangeTest, TheEmptySlotIsLeftByTheCornerPass) {
  Change(1, 1, 1, 2, 2, 0);
  EXPECT_EQ(Cell(0, 1, 1), 104444);
  EXPECT_EQ(Cell(0, 2, 2), 104444);
}

// From (8, 6) on a 10 x 8 map only columns 8 and 9 and rows 6 and 7 are left to fill, however
// large the size.
TEST_F(ChipChangeTest, AWidthPastTheEdgeFillsUpToTheEdge) {
  Change(1, 8, 6, 50, 900000, 5);
  EXPECT_EQ(Cell(0, 9, 7) / EMPTY, 6);
  EXPECT_EQ(Cell(0, 8, 6) / EMPTY, 6);
  EXPECT_EQ(Cell(0, 7, 6), EMPTY);
}

// In the layers' numbering 0 to 31 are autotiles, number n being slot n + 1, and from 32 up come
// the basic chips, number n being cell value n - 32. The same 20 ends as 36, 20 or 44 depending on
// where it comes from and on the editor version.
TEST_F(ChipChangeTest, ChipNumbersOfLiteralsAndVariables) {
  g_variables.SetNumber(NORMAL, 20);
  g_editorVersion = 229;
  Change(1, 0, 0, 1, 1, NORMAL);
  EXPECT_EQ(Cell(0, 0, 0), 36 - 32) << "a variable's 20 was counted from 16";
  g_editorVersion = 300;
  Change(1, 1, 0, 1, 1, NORMAL);
  EXPECT_EQ(Cell(0, 1, 0) / EMPTY, 21) << "autotile slot 20";
  Change(1, 2, 0, 1, 1, 20);
  EXPECT_EQ(Cell(0, 2, 0), 44 - 32) << "a literal goes through the layers' numbering";
}

TEST_F(ChipChangeTest, TheTileCacheIsMarkedOnlyInTileImageMode1) {
  g_runState.tileCacheDirty = 0;
  Change(1, 0, 0, 1, 1, 3);
  EXPECT_EQ(g_runState.tileCacheDirty, 0);
  g_system.tileImageMode = 1;
  // The cell already holds this chip, and the cache is marked all the same.
  Change(1, 0, 0, 1, 1, 3);
  EXPECT_EQ(g_runState.tileCacheDirty, 1);
}

TEST_F(ChipChangeTest, BadOperandsChangeNothing) {
  const std::array<int32_t, 6> cases[] = {
      {0, 1, 1, 1, 1, 5},  {4, 1, 1, 1, 1, 5},   {1, 1, 1, 1, 1, NORMAL}, {1, 1, 1, 1, 1, 99},
      {1, -1, 1, 1, 1, 5}, {1, 10, 1, 1, 1, 5},  {1, 1, -1, 1, 1, 5},  {1, 1, 8, 1, 1, 5},
  };
  // Each case has one bad operand: a layer outside 1 to 3, a chip variable holding -5, chip 99
  // with sixty tile flags, or a start outside the 10 x 8 map.
  g_map.tileFlags.assign(60, 0);
  g_variables.SetNumber(NORMAL, -5);
  for (const auto& c : cases) Change(c[0], c[1], c[2], c[3], c[4], c[5]);
  for (int32_t layer = 0; layer < 3; ++layer)
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 0; y < 8; ++y) ASSERT_EQ(Cell(layer, x, y), EMPTY) << layer << " " << x << " " << y;
}

TEST_F(ChipChangeTest, ALayerSmallerThanTheMapIsNotReadPast) {
  // Layers are lists of columns. Three columns are left, and column 1 has two rows, so the fill is
  // cut to columns 0 to 2 and rows 0 and 1, even in column 2 with its eight cells.
  g_map.mapData.layers[0].resize(3);
  g_map.mapData.layers[0][1].resize(2);
  Change(1, 0, 0, 10, 8, 5);
  EXPECT_EQ(g_map.mapData.layers[0][0][1] / EMPTY, 6);
  EXPECT_EQ(g_map.mapData.layers[0][2].size(), 8u);
  EXPECT_EQ(g_map.mapData.layers[0][2][1] / EMPTY, 6);
  EXPECT_EQ(g_map.mapData.layers[0][2][2], EMPTY) << "only the rows every column holds";
}

}  // namespace
}  // namespace interpreter_testing
