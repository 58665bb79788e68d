// The tile-map renderer against a recording kit: which layer each pass
// draws, the values that draw nothing, the visible range, plain and
// stretched draws, the fatal negative cell and the autotile query.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/program_exit.h"
#include "map_draw_fixture.h"

namespace map_testing {
namespace {

// In the tileset mode autotile number n uses image n - 1, and autotileImageNames starts at image
// 1, so number 2 finds its file name in entry 0. The four digits added to this value choose one
// block for each quarter of the tile.
constexpr int32_t AUTOTILE_2 = 2 * EMPTY_MAP_CELL;  // autotile image 1

class TilemapTest : public MapDrawTest {
 protected:
  // Tile ids below 32 belong to autotiles and chip v has id 32 + v, so the list given to ChipFlags
  // describes chips 0, 1 and 2, while flags[1] is set by hand for autotile 2. Images and names
  // must be in place before a test builds its Vizu_Tilemap, because construction loads them.
  void SetUp() override {
    MapDrawTest::SetUp();
    WriteImage("chips.png", painter::NumberedChipSheet(32, 16));
    WriteImage("auto.png", painter::AutotileSheet(32, 3, 1));
    // Tile id 1 (autotile 2) in the row pass; chip 1 in the row pass, chip
    // 2 above the characters.
    std::vector<int32_t> flags = ChipFlags({0, TILE_ROW_DRAW, TILE_ABOVE});
    flags[1] = TILE_ROW_DRAW;
    MakeMap(3, 3, flags);
    g_map.baseImageName = "chips.png";
    g_map.autotileImageNames[0] = "auto.png";
  }
  // The chip or autotile handles the recorded plain draws used, in order.
  std::vector<int32_t> DrawnImages() const {
    // Plain and both stretched draws count alike, so a test can ask what was drawn without fixing
    // how it was scaled.
    std::vector<int32_t> images;
    for (const KitCall& call : calls_)
      if (call.op == "draw" || call.op == "stretch" || call.op == "stretchf") images.push_back(call.image);
    return images;
  }
  // Entry 0 of the handle list is skipped: chip 0 is cell 1.
  static int32_t Chip(int32_t v) { return CellsOfFile("chips.png")[static_cast<size_t>(v) + 1]; }
  // The column range is kept in global run state and outlives a tilemap, so it is marked as not
  // computed; otherwise a range from an earlier map or zoom could be used. The recorded calls are
  // dropped so that a test counts this frame alone.
  void NewFrame(Vizu_Tilemap& tilemap) {
    calls_.clear();
    g_runState.tileDrawCache.colStart = RANGE_NOT_COMPUTED;
    tilemap.scrollX = tilemap.scrollY = 0;
  }
};

TEST_F(TilemapTest, EachLayerWaitsForItsPassAndIsDrawnOnce) {
  SetChip(0, 1, 1, 0);
  SetChip(1, 1, 1, 1);  // row pass
  SetChip(2, 1, 1, 2);  // above
  Vizu_Tilemap tilemap;
  NewFrame(tilemap);
  // The passes run in the order lower, row, upper. The lower and upper passes take -1 because they
  // are not tied to a row; the row pass draws the cells of the row it is given.
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  EXPECT_EQ(DrawnImages(), std::vector<int32_t>{Chip(0)});
  calls_.clear();
  tilemap.DrawPass(TILE_PASS_ROW, 0);  // another row: nothing
  EXPECT_TRUE(DrawnImages().empty());
  tilemap.DrawPass(TILE_PASS_ROW, 1);
  // Layer 2 waits for pass 2 although pass 1 reached the cell.
  EXPECT_EQ(DrawnImages(), std::vector<int32_t>{Chip(1)});
  calls_.clear();
  tilemap.DrawPass(TILE_PASS_ROW, 1);  // no layer twice
  EXPECT_TRUE(DrawnImages().empty());
  tilemap.DrawPass(TILE_PASS_UPPER, -1);
  EXPECT_EQ(DrawnImages(), std::vector<int32_t>{Chip(2)});
  const std::vector<KitCall> draws = Calls("draw");
  ASSERT_EQ(draws.size(), 1u);
  // Cell (1, 1) at 32 pixels a tile, with no scrolling.
  EXPECT_EQ(draws[0].args, (std::vector<double>{32, 32}));
}

TEST_F(TilemapTest, AutotileInTheRowPassDrawsItsFourQuarters) {
  SetChip(0, 1, 1, 0);
  // Layer 1 holds the autotile, whose flag puts it in the row pass, so the lower pass draws just
  // the chip below it.
  g_map.mapData.layers[1][1][1] = AUTOTILE_2 + 1234;
  Vizu_Tilemap tilemap;
  NewFrame(tilemap);
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  EXPECT_EQ(DrawnImages().size(), 1u);
  calls_.clear();
  tilemap.DrawPass(TILE_PASS_ROW, 1);
  const std::vector<int32_t> pieces = CellsOfFile("auto.png");
  // Frame 0 of 3: quarter q shows block d of its own quarter.
  const int32_t F = 3;
  // The handle index is 2 * (frame + F * row) + half + 1, where row is 2 * d for the top quarters
  // and 2 * d + 1 for the bottom ones, and half is 0 on the left and 1 on the right. With digits
  // 1234 and frame 0 this gives 13, 26, 43 and 56; the bottom-left quarter, for example, has d =
  // 3, row 7, and 2 * 21 + 1 = 43.
  EXPECT_EQ(DrawnImages(), (std::vector<int32_t>{pieces[2 * (0 + 2 * F * 1) + 1], pieces[2 * (0 + 2 * F * 2) + 1 + 1],
                                                 pieces[2 * (0 + F * (2 * 3 + 1)) + 1],
                                                 pieces[2 * (0 + F * (2 * 4 + 1)) + 1 + 1]}));
  const std::vector<KitCall> draws = Calls("draw");
  ASSERT_EQ(draws.size(), 4u);
  // The fourth quarter is the bottom-right one, half a tile (16 pixels) from the corner at 32.
  EXPECT_EQ(draws[3].args, (std::vector<double>{48, 48}));
}

TEST_F(TilemapTest, WaterAdvancesOneFrameEveryTwentyMapFrames) {
  g_map.mapData.layers[0][1][1] = AUTOTILE_2 + 2222;
  g_map.tileFlags[1] = 0;  // in the lower pass
  // The frame is counter / 20 modulo the 3 frames of the sheet: 19 still gives 0, 20 gives 1, and
  // 60 gives 3, which wraps to 0.
  for (const auto& [counter, frame] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {19, 0}, {20, 1}, {40, 2}, {60, 0}}) {
    g_map.frameCounter = counter;
    Vizu_Tilemap tilemap;
    NewFrame(tilemap);
    tilemap.DrawPass(TILE_PASS_LOWER, -1);
    const std::vector<int32_t> pieces = CellsOfFile("auto.png");
    const std::vector<int32_t> drawn = DrawnImages();
    ASSERT_EQ(drawn.size(), 4u) << counter;
    // Digit 2 in the top-left quarter means row 4, so at counter 40 the index is 2 * (2 + 12) + 1
    // = 29.
    EXPECT_EQ(drawn[0], pieces[static_cast<size_t>(2 * (frame + 2 * 3 * 2)) + 1]) << counter;
  }
}

TEST_F(TilemapTest, ValuesThatDrawNothingInTheTilesetMode) {
  struct Case {
    int32_t value;
    size_t draws;
  };
  // The sheet has 16 chips, so 15 is the last that draws. AUTOTILE_2 with all digits 0 is still a
  // full tile and makes four draws. The largest int32_t checks that the decoding of huge values
  // ends in no draw.
  const Case cases[] = {{0, 1},          {15, 1},          {16, 0} /* beyond the sheet */,
                        {100000, 0},     {104444, 0},      {199999, 0},
                        {AUTOTILE_2, 4}, {3200000 + 4444, 0} /* image 31 not loaded */,
                        {3300000, 0},    {3399999, 0},     {2147483647, 0}};
  for (const Case& c : cases) {
    // A new map for each value drops the row and above flags of the fixture, so whatever draws
    // does so in the lower pass.
    MakeMap(3, 3, ChipFlags({}));
    g_map.mapData.layers[0][1][1] = c.value;
    Vizu_Tilemap tilemap;
    NewFrame(tilemap);
    tilemap.DrawPass(TILE_PASS_LOWER, -1);
    EXPECT_EQ(DrawnImages().size(), c.draws) << c.value;
  }
}

// A column whose three layers all hold values of autotile number 1
// (100000..199999) draws nothing in the image-list mode, though entry 1 of
// the list is loaded; 200000 is autotile number 2 and draws entry 2.
TEST_F(TilemapTest, ValuesThatDrawNothingInTheImageListMode) {
  MapSettingTable& list = g_system.mapSettings;
  list.names = {"", "list1.png", "list2.png"};
  list.frames.assign(3, 1);
  list.waits.assign(3, 1);
  for (int32_t i : {1, 2}) WriteImage(list.names[static_cast<size_t>(i)], painter::FrameStack(32, 32, 1, i));
  // The mode and the list must be set before the tilemap is built, since its constructor fills
  // imageFrameHandles, one entry for each name. Here autotile number n uses entry n, unlike the
  // tileset mode, where it uses image n - 1.
  g_system.tileImageMode = 1;
  struct Case {
    int32_t value;
    int32_t entry;  // the list entry drawn, -1 for nothing
  };
  for (const Case& c : {Case{100000, -1}, Case{150000, -1}, Case{199999, -1}, Case{200000, 2}}) {
    MakeMap(3, 3, ChipFlags({}));
    g_map.mapData.layers[0][1][1] = c.value;
    Vizu_Tilemap tilemap;
    ASSERT_EQ(tilemap.imageFrameHandles.size(), 3u);
    NewFrame(tilemap);
    tilemap.DrawPass(TILE_PASS_LOWER, -1);
    const std::vector<int32_t> drawn = DrawnImages();
    if (c.entry < 0) {
      EXPECT_TRUE(drawn.empty()) << c.value;
      continue;
    }
    ASSERT_FALSE(drawn.empty()) << c.value;
    // Compares the count of draws using the entry's first frame with the count of all draws, so
    // the test holds however many pieces make up the tile but fails if another image is mixed in.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), tilemap.imageFrameHandles[static_cast<size_t>(c.entry)][0]),
              static_cast<std::ptrdiff_t>(drawn.size()))
        << c.value;
  }
}

TEST_F(TilemapTest, VisibleRangeOfTheTilesetMode) {
  struct Case {
    int32_t tile, width, height, scale, rowEnd, colEnd;
  };
  // The ends lie past what fills the screen, so partly visible tiles are covered: at 32 pixels 15
  // rows and 20 columns fit and the ends are 16 and 21; at 48 pixels 13 1/3 columns fit and the
  // end is 15.
  for (const Case& c : {Case{16, 640, 480, 2, 17, 22}, Case{32, 640, 480, 1, 16, 21}, Case{48, 640, 480, 1, 11, 15}}) {
    g_tileSize = c.tile;
    g_screenWidth = c.width;
    g_screenHeight = c.height;
    g_screenScale = c.scale;
    const TileViewRange range = TilesetViewRange();
    EXPECT_EQ(range.rowEnd, c.rowEnd) << c.tile;
    EXPECT_EQ(range.colEnd, c.colEnd) << c.tile;
    EXPECT_EQ(range.colStart, -1);
    EXPECT_EQ(range.cacheRowOffset, 2);
  }
}

TEST_F(TilemapTest, PlainAtScaleOneStretchedOtherwiseWithTheSmoothSeam) {
  SetChip(0, 1, 1, 3);
  Vizu_Tilemap tilemap;
  // Zoom 200 about (0, 0): the chip at (32, 32) lands at (64, 64)..(128, 128).
  g_map.zoom = 200;
  // One tilemap serves all three frames: after NewFrame the lower pass draws the cell again,
  // although within a frame no layer is drawn twice. The stretched draws record left, top, right
  // and bottom.
  NewFrame(tilemap);
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  std::vector<KitCall> stretched = Calls("stretch");
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].args, (std::vector<double>{64, 64, 128, 128}));
  g_system.smoothMap = 1;
  NewFrame(tilemap);
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  stretched = Calls("stretchf");
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].args, (std::vector<double>{64, 64, 128, 129}));  // half a zoomed pixel lower
  // Scale 2 at zoom 100: stretched, coordinates doubled.
  g_system.smoothMap = 0;
  g_map.zoom = 100;
  g_screenScale = 2;
  NewFrame(tilemap);
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  stretched = Calls("stretch");
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].args, (std::vector<double>{64, 64, 128, 128}));
}

TEST_F(TilemapTest, ZoomZeroOrBelowDrawsNoTiles) {
  SetChip(0, 1, 1, 3);
  for (int32_t zoom : {0, -50}) {
    for (int32_t mode : {0, 1}) {
      g_system.tileImageMode = mode;
      g_map.zoom = zoom;
      // Built after mode and zoom are set, so each combination starts from its own load.
      Vizu_Tilemap tilemap;
      NewFrame(tilemap);
      tilemap.DrawPass(TILE_PASS_LOWER, -1);
      EXPECT_TRUE(DrawnImages().empty()) << zoom << " " << mode;
    }
  }
}

TEST_F(TilemapTest, BaseImageOfTheWrongWidthIsReportedOncePerLoadAndDrawn) {
  // A sheet row holds 8 chips, so 256 pixels are expected at 32 a tile; 7 chips give 224, and the
  // report must name both widths.
  platform::FrameBuffer seven(7 * 32, 32, 0xFF336699u);
  WriteImage("seven.png", seven);
  g_map.baseImageName = "seven.png";
  SetChip(0, 1, 1, 0);
  Vizu_Tilemap tilemap;
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0][0].find("256"), std::string::npos);
  EXPECT_NE(reports_[0][0].find("224"), std::string::npos);
  NewFrame(tilemap);
  tilemap.DrawPass(TILE_PASS_LOWER, -1);
  tilemap.DrawPass(TILE_PASS_UPPER, -1);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(DrawnImages().size(), 1u);
}

TEST_F(TilemapTest, NegativeCellEndsTheProgramAfterItsReport) {
  struct Ended {
    int code;
  };
  // Throwing from the hook brings control back to the test at the point where the program would
  // have ended. The local type keeps the handler below from catching any other exception.
  SetProgramExitHook([](int code) { throw Ended{code}; });
  g_map.mapData.layers[1][2][1] = -5;
  Vizu_Tilemap tilemap;
  NewFrame(tilemap);
  try {
    tilemap.DrawPass(TILE_PASS_LOWER, -1);
    ADD_FAILURE() << "the program went on";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.code, 1);
  }
  // The hook is removed before the assertions, because a failed ASSERT returns from the test at
  // once and would leave it installed.
  SetProgramExitHook({});
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【エラー】");
  EXPECT_NE(reports_[0][2].find("-5"), std::string::npos);
  EXPECT_NE(reports_[0][2].find("X:2 Y:1"), std::string::npos);
}

TEST_F(TilemapTest, AutotileInfoAnswersEveryKind) {
  g_map.mapData.layers[0][1][1] = AUTOTILE_2 + 1234;
  SetChip(0, 0, 0, 5);
  Vizu_Tilemap tilemap;
  tilemap.animationCounter = 2;
  struct Case {
    int32_t kind, halfX, halfY, layer, withQuarter, expected;
  };
  // Positions are half tiles: (2, 2) is the top-left quarter of tile (1, 1), (3, 2) the top-right
  // and (2, 3) the bottom-left. Kind 0 adds 1 to every digit, 1234 + 1111 = 2345, or gives one
  // digit plus 1 when a quarter is asked for. Kind 3 needs the quarter and gives the handle index:
  // frame 2, digit 3, bottom-left is 2 * (2 + 21) + 1 = 47. Kind 5 gives back the 77 passed in. A
  // position or layer outside the map gives 0.
  const Case cases[] = {
      {0, 2, 2, 0, 0, 1234 + 1111},
      {0, 3, 2, 0, 1, 3},  // top-right digit 2, plus 1
      {0, 2, 3, 0, 1, 4},  // bottom-left digit 3
      {1, 2, 2, 0, 0, 3},  // frame 2 of 3, plus 1
      {2, 2, 2, 0, 0, 3},
      {3, 2, 2, 0, 0, -1},
      {3, 2, 3, 0, 1, 2 * (2 + 3 * (2 * 3 + 1)) + 1},
      {4, 2, 2, 0, 0, 60},
      {5, 2, 2, 0, 0, 77},
      {9, 2, 2, 0, 0, 9},
      {1, 0, 0, 0, 0, 0},    // a chip has no frames
      {2, 2, 2, 1, 0, 0},    // the empty autotile
      {1, 200, 2, 0, 0, 0},  // outside the map
      {1, -1, 2, 0, 0, 0},
      {1, 2, 2, 3, 0, 0},    // no such layer
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tilemap.AutotileInfo(c.kind, 77, c.halfX, c.halfY, c.layer, c.withQuarter), c.expected)
        << c.kind << " " << c.halfX << "," << c.halfY << " layer " << c.layer;
  }
}

TEST_F(TilemapTest, PassBytesComeFromTheFlags) {
  Vizu_Tilemap tilemap;
  // Index 32 is chip 0, so 35 entries are needed to reach chip 2.
  ASSERT_GE(tilemap.chipPass.size(), 35u);
  EXPECT_EQ(tilemap.chipPass[1], 1);
  EXPECT_EQ(tilemap.chipPass[32], 0);
  EXPECT_EQ(tilemap.chipPass[33], 1);
  EXPECT_EQ(tilemap.chipPass[34], 2);
  // The sheet's 16 chips all get a flag.
  EXPECT_GE(g_map.tileFlags.size(), 48u);
}

}  // namespace
}  // namespace map_testing
