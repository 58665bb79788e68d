// The system state's defaults that follow the screen, the tile size and the
// editor version, and the FrameSkip setting with its speed factor.
#include <gtest/gtest.h>

#include <string>

#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "shell_state_fixture.h"

namespace {

using shell_testing::ShellStateTest;

// The first four numbers are set as globals, the rest are the defaults expected from them.
struct ScreenCase {
  std::string name;
  int32_t width, height, scale, tile;
  int32_t fontSize, value23, value5, value6, value40, value41;
};

class ScreenDefaultsTest : public ShellStateTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenDefaultsTest, FollowTheScreenAndTheTile) {
  const ScreenCase& c = GetParam();
  g_screenWidth = c.width;
  g_screenHeight = c.height;
  g_screenScale = c.scale;
  g_tileSize = c.tile;
  // The constructor works out its defaults from the globals, so the state must be built after all
  // four are set.
  Vizu_System s;
  EXPECT_EQ(s.fontSize, c.fontSize);
  EXPECT_EQ(s.systemValue23, c.value23);
  EXPECT_EQ(s.systemValue5, c.value5);
  EXPECT_EQ(s.systemValue6, c.value6);
  EXPECT_EQ(s.systemValue40, c.value40);
  EXPECT_EQ(s.systemValue41, c.value41);
}

// The first two cases share one window size and differ in scale and tile: halving the screen takes
// systemValue5 from 320 to 160 and systemValue40 from 150 to 75.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenDefaultsTest,
                         ::testing::Values(ScreenCase{"Doubled320", 640, 480, 2, 16, 12, 5, 160, 68, 75, 200},
                                           ScreenCase{"Plain640", 640, 480, 1, 32, 22, 10, 320, 137, 150, 400},
                                           ScreenCase{"Wide1024", 1024, 768, 1, 48, 28, 10, 480, 206, 225, 600},
                                           ScreenCase{"Width800", 800, 600, 1, 40, 28, 10, 400, 172, 188, 500}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

TEST_F(ShellStateTest, ChoiceValuesFollowTheEditorVersion) {
  // The version is read when a state is built, so each check builds a new one. Versions 229 and
  // 230 are the two sides of the change.
  g_screenScale = 2;
  g_editorVersion = 229;
  EXPECT_EQ(Vizu_System().systemValue26, -999);
  g_editorVersion = 230;
  EXPECT_EQ(Vizu_System().systemValue27, 7);
}

TEST_F(ShellStateTest, FrameSkipIsClampedWithItsSpeedFactor) {
  struct Case {
    int32_t given, applied;
    float speed;
  };
  // Values are held to 0 to 2, and each step halves the speed: 7 becomes 2 and so 0.25. These
  // factors are exact in binary, so comparing floats for equality works.
  for (const Case& c : {Case{0, 0, 1.0f}, Case{1, 1, 0.5f}, Case{2, 2, 0.25f}, Case{7, 2, 0.25f}, Case{-3, 0, 1.0f}}) {
    ApplyFrameSkip(c.given);
    EXPECT_EQ(g_system.frameSkip, c.applied) << c.given;
    EXPECT_EQ(g_frameSkip, c.applied) << c.given;
    EXPECT_EQ(g_system.speedFactor, c.speed) << c.given;
  }
  // Writing the global directly goes round ApplyFrameSkip, which leaves the constructor to do the
  // clamping.
  g_frameSkip = 9;
  EXPECT_EQ(Vizu_System().frameSkip, 2) << "the defaults clamp the player's setting too";
}

}  // namespace
