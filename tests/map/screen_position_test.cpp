// Where characters appear on the screen: quarter pixels rounded up, the jump
// lift by tile size, height and oscillation, and the wraps of looping maps.
#include <cmath>
#include <vector>

#include "movement_fixture.h"

namespace map_testing {
namespace {

class ScreenPositionTest : public MovementTest {};

// The oracle: quarter pixels to pixels, rounded toward +infinity.
int32_t CeilQuarter(int32_t v) { return static_cast<int32_t>(std::ceil(v / 4.0)); }

TEST_F(ScreenPositionTest, QuarterPixelsRoundUpForEverySign) {
  Vizu_Event c;
  for (int32_t fine : {-9, -8, -7, -5, -4, -1, 0, 1, 3, 4, 5}) {
    c.realX = fine;
    c.realY = fine;
    EXPECT_EQ(c.ScreenX(false), CeilQuarter(fine) + 16) << fine;
    EXPECT_EQ(c.ScreenY(false), CeilQuarter(fine) + 32) << fine;
    EXPECT_EQ(c.ScreenBaseY(), CeilQuarter(fine) + 32) << fine;
  }
  g_map.displayX = 10;
  c.realX = 3;
  EXPECT_EQ(c.ScreenX(false), -1 + 16);  // -7 / 4 rounded up
}

TEST_F(ScreenPositionTest, JumpLiftHeightAndOffsetsByTileSize) {
  struct Case {
    int32_t tileSize, lift;
  };
  // jumpPeak 8, jumpCount 12: (4 x 4 - 64) x 3 = -144 over 160 / ts.
  const std::vector<Case> cases = {{16, -14}, {32, -28}, {40, -36}, {48, -48}};
  for (const Case& t : cases) {
    g_tileSize = t.tileSize;
    Vizu_Event c;
    c.realY = 400;
    c.jumpPeak = 8;
    c.jumpCount = 12;
    c.height = 5;
    c.offsetY = 2;
    EXPECT_EQ(c.ScreenY(false), t.lift + 100 - 5 + t.tileSize + 2) << t.tileSize;
    EXPECT_EQ(c.ScreenBaseY(), 100 + t.tileSize + 2) << "no lift, no height";
    c.realX = 200;
    c.offsetX = -3;  // a sideways shake
    EXPECT_EQ(c.ScreenX(false), 50 + t.tileSize / 2 - 3) << t.tileSize;
  }
}

TEST_F(ScreenPositionTest, HorizontalLoopWraps) {
  g_map.loopX = 1;  // 20 tiles of 32: 640 pixels, as wide as the screen
  Vizu_Event c;
  g_map.displayX = 600 * 4;
  c.realX = 0;
  EXPECT_EQ(c.ScreenX(true), -600 + 16 + 640);
  EXPECT_EQ(c.ScreenX(false), -600 + 16);
  g_map.displayX = 0;
  c.realX = 650 * 4;
  EXPECT_EQ(c.ScreenX(false), 650 + 16 - 640) << "past the far side";
  g_map.loopX = 0;
  EXPECT_EQ(c.ScreenX(false), 650 + 16);
}

TEST_F(ScreenPositionTest, VerticalLoopWraps) {
  g_map.loopY = 1;  // 640 pixels high
  Vizu_Event c;
  g_map.displayY = 700 * 4;
  c.realY = 0;
  EXPECT_EQ(c.ScreenY(true), -700 + 32 + 640 + 640);
  c.realY = 650 * 4;
  g_map.displayY = 0;
  EXPECT_EQ(c.ScreenY(false), 650 + 32 - 640);
  c.realY = 608 * 4;
  EXPECT_EQ(c.ScreenY(false), 640) << "exactly the map's height stays";
}

TEST_F(ScreenPositionTest, BaseRowHasItsOwnLoopRule) {
  g_map.loopY = 1;
  Vizu_Event c;
  struct Case {
    int32_t displayY, realY, expected;
  };
  const std::vector<Case> cases = {
      {400, 2400, 532},       // 532 is not past 640 - 100
      {400, 2500, 557},       // past it: 557 - 640 <= 0, added back
      {400, 3000, 682 - 640}, // past it and positive after the subtraction
      {0, -200, -50 + 32 + 640},
      {0, 2700, 675 + 32 - 640},
  };
  for (const Case& t : cases) {
    g_map.displayY = t.displayY;
    c.realY = t.realY;
    EXPECT_EQ(c.ScreenBaseY(), t.expected) << t.displayY << " " << t.realY;
  }
}

TEST_F(ScreenPositionTest, AMapWithoutSizeNeverLoopsForever) {
  OpenMap(0, 0);
  g_map.loopX = g_map.loopY = 1;
  Vizu_Event c;
  c.realX = c.realY = -4000;
  EXPECT_EQ(c.ScreenX(true), -1000 + 16);
  EXPECT_EQ(c.ScreenY(true), -1000 + 32);
  EXPECT_EQ(c.ScreenBaseY(), -1000 + 32);
}

}  // namespace
}  // namespace map_testing
