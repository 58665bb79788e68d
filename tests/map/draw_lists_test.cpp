// The character draw order: buckets by the feet's screen Y, the three
// lists, the party's place and the tile-row codes between the buckets.
#include <gtest/gtest.h>

#include "map/draw_lists.h"
#include "movement_fixture.h"

namespace map_testing {
namespace {

class DrawListsTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    OpenMap(20, 20);
    lists_.bucketHeight = BucketHeightOfTileSize(32);
    // The party stays out of the way unless a test places it.
    Place(g_player, 0, 30);
  }
  // Every code until the end, rows included.
  std::vector<int32_t> AllCodes(int32_t y = 0) {
    lists_.Build();
    std::vector<int32_t> codes;
    for (int32_t code = lists_.NextCode(y); code != DRAW_CODE_END && codes.size() < 10000; code = lists_.NextCode(y))
      codes.push_back(code);
    return codes;
  }
  // The codes without the rows and without the followers.
  std::vector<int32_t> Characters(int32_t y = 0) {
    std::vector<int32_t> out;
    for (int32_t code : AllCodes(y))
      if (code > -11 || code == DRAW_CODE_PLAYER) out.push_back(code);
    return out;
  }
  CharacterDrawLists lists_;
};

TEST_F(DrawListsTest, OneBucketKeepsEventOrderALowerBucketDrawsLater) {
  AddEvent(0, 4, 6);
  AddEvent(1, 8, 6);
  AddEvent(2, 2, 4);  // a tile higher: before both
  EXPECT_EQ(Characters(), (std::vector<int32_t>{2, 0, 1, DRAW_CODE_PLAYER}));
  g_map.events[0].realY += 4 * 4;  // four pixels lower: its own bucket, after 1
  EXPECT_EQ(Characters(), (std::vector<int32_t>{2, 1, 0, DRAW_CODE_PLAYER}));
}

TEST_F(DrawListsTest, PassThroughFirstDrawOnTopLast) {
  AddEvent(0, 4, 20).drawOnTop = 1;
  AddEvent(1, 4, 2);
  AddEvent(2, 4, 24).passThrough = 1;
  const std::vector<int32_t> codes = AllCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 2);  // before every row
  EXPECT_EQ(codes.back(), 0);   // after all
  EXPECT_EQ(Characters(), (std::vector<int32_t>{2, 1, DRAW_CODE_PLAYER, 0}));
}

TEST_F(DrawListsTest, PlayerOnTopTakesTheWholePartyFollowersFirst) {
  AddEvent(0, 4, 20).drawOnTop = 1;
  Place(g_player, 4, 4);
  for (Vizu_Character& f : g_followers) Place(f, 4, 4);
  g_player.drawOnTop = 1;
  const std::vector<int32_t> codes = AllCodes();
  const std::vector<int32_t> tail(codes.end() - 7, codes.end());
  EXPECT_EQ(tail, (std::vector<int32_t>{-15, -14, -13, -12, -11, DRAW_CODE_PLAYER, 0}));
}

TEST_F(DrawListsTest, RowCodesFollowTheTileBoundaries) {
  std::vector<int32_t> codes;
  for (int32_t code : AllCodes(0))
    if (code <= -20) codes.push_back(code);
  ASSERT_GE(codes.size(), 3u);
  // Origin 0, 32-pixel tiles, buckets of 4: the first row code (row -1 on a
  // map that does not loop) comes after bucket 0, row 0 after bucket 8.
  EXPECT_EQ(codes[0], -998);
  EXPECT_EQ(codes[1], -1000);
  EXPECT_EQ(codes[2], -1001);
  g_map.loopY = 1;
  for (int32_t code : AllCodes(0)) {
    if (code > -20) continue;
    EXPECT_EQ(code, -1000 - 19);  // row -1 wraps to the last row
    break;
  }
}

TEST_F(DrawListsTest, ACharacterOnRowJIsDrawnBeforeRowJsCode) {
  AddEvent(0, 6, 6);  // feet on tile row 3
  const std::vector<int32_t> codes = AllCodes(0);
  const auto event = std::find(codes.begin(), codes.end(), 0);
  const auto row3 = std::find(codes.begin(), codes.end(), -1003);
  const auto row2 = std::find(codes.begin(), codes.end(), -1002);
  ASSERT_NE(event, codes.end());
  EXPECT_LT(row2, event);
  EXPECT_LT(event, row3);
}

TEST_F(DrawListsTest, AnEventFarBelowTheScreenIsLeftOut) {
  OpenMap(20, 60);
  AddEvent(0, 4, 80).cellHeight = 48;  // tile row 40: beyond rows + 2 + 1
  AddEvent(1, 4, 30).cellHeight = 48;  // tile row 15: listed
  EXPECT_EQ(Characters(), (std::vector<int32_t>{1, DRAW_CODE_PLAYER}));
}

TEST_F(DrawListsTest, BucketHeights) {
  EXPECT_EQ(BucketHeightOfTileSize(16), 2);
  EXPECT_EQ(BucketHeightOfTileSize(32), 4);
  EXPECT_EQ(BucketHeightOfTileSize(40), 5);
  EXPECT_EQ(BucketHeightOfTileSize(48), 8);
  EXPECT_EQ(BucketHeightOfTileSize(64), 8);
  EXPECT_EQ(BucketHeightOfTileSize(0), 1);
}

}  // namespace
}  // namespace map_testing
