// The player's motion phase: the camera following it (thresholds, camera
// offsets, the map's edges, looping maps, the scroll lock), the wrap on a
// looping map, its own route and the companion graphic.
#include <string>
#include <vector>

#include "map/move_routes.h"
#include "player_fixture.h"

namespace map_testing {
namespace {

// Screen 640 x 480, tiles of 32, a 40 x 30 map: the origin follows once the
// player is past (640 - 32) / 2 = 304 pixels from the left edge.
class PlayerMotionTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    OpenMap(40, 30);
  }
  // One step in direction d, walked out.
  static void StepAndArrive(int32_t d) {
    Hold(d);
    g_player.Update(1, 0);
    ReleaseAll();
    WalkOut();
  }
};

TEST_F(PlayerMotionTest, TheCameraFollowsPastTheThreshold) {
  // `start` and the origins are on the axis of the step; the player stands
  // at row or column 10 of the other axis, whose origin is 0.
  struct Case {
    const char* name;
    int32_t start, origin, offsetX, offsetY;
    int32_t d;
    int32_t expectedOrigin;
  };
  const int32_t rightEdge = (40 * 32 - 640) * 4;
  const std::vector<Case> cases = {
      {"left of the centre", 10, 0, 0, 0, 6, 0},
      {"a step left of the centre, stepping onto it", 18, 0, 0, 0, 6, 0},
      {"at the centre, stepping right", 19, 0, 0, 0, 6, 64},
      {"a step right of the centre, stepping left onto it", 21, 64, 0, 0, 4, 64},
      {"a camera offset moves the centre right", 19, 0, 32, 0, 6, 0},
      {"a vertical offset leaves the horizontal centre", 19, 0, 0, 32, 6, 64},
      {"stepping left right of the centre", 19, 0, 0, 0, 4, 0},
      {"stepping left, the origin follows", 19, 100, 0, 0, 4, 36},
      {"the right edge holds the origin", 60, rightEdge, 0, 0, 6, rightEdge},
      {"the left edge holds the origin", 2, 40, 0, 0, 4, 0},
      // (480 - 32) / 2 = 224 pixels: half-tile row 14.
      {"at the centre, stepping down", 14, 0, 0, 0, 2, 64},
      {"a camera offset moves the centre down", 14, 0, 0, 32, 2, 0},
      {"a horizontal offset leaves the vertical centre", 14, 0, 32, 0, 2, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlayer();
    const bool vertical = c.d == 2 || c.d == 8;
    g_system.cameraOffsetX = c.offsetX;
    g_system.cameraOffsetY = c.offsetY;
    g_map.displayX = vertical ? 0 : c.origin;
    g_map.displayY = vertical ? c.origin : 0;
    if (vertical)
      Place(g_player, 10, c.start);
    else
      Place(g_player, c.start, 10);
    StepAndArrive(c.d);
    EXPECT_EQ(vertical ? g_map.displayY : g_map.displayX, c.expectedOrigin);
  }
}

// Centred, the player keeps its place on the screen to the quarter pixel
// from the first frame of a step, at every speed, slow speeds that move
// less than a pixel a frame among them.
TEST_F(PlayerMotionTest, TheCameraKeepsACentredPlayerInPlaceEveryFrameAtEverySpeed) {
  const int32_t threshold = 2 * (640 - 32);  // quarter pixels from the origin
  for (int16_t speed = 0; speed <= 6; ++speed) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    for (const int32_t d : {6, 2, 4, 8}) {
      SCOPED_TRACE("direction " + std::to_string(d));
      ResetPlayer();
      g_player.speed = speed;
      // Centred on both axes: the origins put the player on the thresholds.
      Place(g_player, 40, 30);
      g_map.displayX = g_player.realX - threshold;
      g_map.displayY = g_player.realY - 2 * (480 - 32);
      const int32_t relX = g_player.realX - g_map.displayX, relY = g_player.realY - g_map.displayY;
      Hold(d);
      g_player.Update(1, 0);
      ReleaseAll();
      for (int frame = 1; g_player.IsMoving() && frame < 400; ++frame) {
        g_player.Update(0, 1);
        ASSERT_EQ(g_player.realX - g_map.displayX, relX) << "frame " << frame;
        ASSERT_EQ(g_player.realY - g_map.displayY, relY) << "frame " << frame;
      }
    }
  }
}

TEST_F(PlayerMotionTest, TheCameraFollowsVerticallyAndStaysWhileTheScrollIsLocked) {
  // (480 - 32) / 2 = 224 pixels: half-tile row 14. A step onto it moves
  // nothing; the step from it does.
  Place(g_player, 10, 13);
  StepAndArrive(2);
  EXPECT_EQ(g_map.displayY, 0);
  EXPECT_EQ(g_player.y, 14);
  StepAndArrive(2);
  EXPECT_EQ(g_map.displayY, 64);
  g_system.scrollLocked = 1;
  StepAndArrive(2);
  EXPECT_EQ(g_map.displayY, 64) << "locked";
  EXPECT_EQ(g_player.y, 16);
}

TEST_F(PlayerMotionTest, OnALoopingMapTheOriginWraps) {
  g_map.loopX = 1;
  Place(g_player, 2, 10);
  StepAndArrive(4);
  EXPECT_EQ(g_map.displayX, 40 * 32 * 4 - 64);
}

TEST_F(PlayerMotionTest, ThePlayerWrapsOnArrivalWithTheCamera) {
  g_map.loopX = 1;
  // A camera threshold far left, so only the wrap moves the origin.
  g_system.cameraOffsetX = -300;
  Place(g_player, 0, 10);
  StepAndArrive(4);
  EXPECT_EQ(g_player.x, 79);
  EXPECT_EQ(g_player.realX, 79 * 64);
  EXPECT_EQ(g_map.displayX, 40 * 32 * 4) << "the camera moves with the player";
}

TEST_F(PlayerMotionTest, ThePlayerWrapsOnArrivalUnderTheScrollLock) {
  g_map.loopY = 1;
  g_system.scrollLocked = 1;
  g_map.displayY = 8;
  Place(g_player, 10, 59);
  StepAndArrive(2);
  EXPECT_EQ(g_player.y, 0) << "60 wraps to 0";
  EXPECT_EQ(g_player.realY, 0);
  EXPECT_EQ(g_map.displayY, 8);
}

TEST_F(PlayerMotionTest, TheOwnRouteRunsAfterItsWaitAndTheForcedRouteAlways) {
  g_player.moveType = 1;
  g_player.frequency = 1;  // waits 20 frames
  g_player.moveRoute.commands.push_back({static_cast<uint8_t>(ROUTE_MOVE_RIGHT), {}, ""});
  Place(g_player, 10, 10);
  g_player.stopCount = 19;
  g_player.Update(0, 1);
  EXPECT_EQ(g_player.x, 10) << "not before the stop count passes 20";
  g_player.Update(0, 1);
  EXPECT_EQ(g_player.x, 11);

  ResetPlayer();
  Place(g_player, 10, 10);
  g_player.forcedRouteActive = 1;
  g_player.moveRoute.commands.push_back({static_cast<uint8_t>(ROUTE_MOVE_DOWN), {}, ""});
  g_player.Update(0, 1);
  EXPECT_EQ(g_player.y, 11) << "a forced route needs no wait";
}

TEST_F(PlayerMotionTest, TheCompanionGraphicFollowsTheSystemValue) {
  g_system.playerCompanionGraphic = 9;
  g_player.Update(0, 1);
  EXPECT_EQ(g_player.triggerRange[0], 9);
  g_system.playerCompanionGraphic = -1;
  g_player.lastShadowNumber = 9;
  g_player.Update(0, 1);
  EXPECT_EQ(g_player.triggerRange[0], 255) << "-1 with a shadow loaded: none";
}

}  // namespace
}  // namespace map_testing
