// The run state: its work graphics sized to the screen, the mouse-clip
// setting, the sound id limits, and a fresh state at the restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "shell_state_fixture.h"

namespace {

using shell_testing::ShellStateTest;

// One screen setup and the size that each work graphic must then have. The name becomes the suffix
// of the test's name, which googletest allows only as letters, digits and underscores, without
// repeats.
struct WorkGraphCase {
  std::string name;
  int32_t width, height, scale;
  int32_t graphWidth, graphHeight;
};

// The kit goes in after the shell state is reset and comes out before it is reset again, so the
// work graphics are made in a headless renderer that belongs to this test alone.
class WorkGraphs : public ShellStateTest, public ::testing::WithParamInterface<WorkGraphCase> {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  }
  void TearDown() override {
    platform::RemoveKit();
    ShellStateTest::TearDown();
  }
};

TEST_P(WorkGraphs, AreTheScreenRoundedDownToTheScale) {
  const WorkGraphCase& c = GetParam();
  g_screenWidth = c.width;
  g_screenHeight = c.height;
  g_screenScale = c.scale;
  // Any value but -1 will do here: the check after the loop then proves that MakeWorkGraphs itself
  // puts the mark back.
  g_runState.startingEventMark = 4;
  g_runState.MakeWorkGraphs();
  const int32_t first = g_runState.workGraphs[0];
  platform::Renderer& renderer = platform::TheKit().renderer();
  for (int32_t handle : g_runState.workGraphs) {
    int width = 0, height = 0;
    ASSERT_TRUE(renderer.ImageSize(handle, width, height));
    EXPECT_EQ(width, c.graphWidth);
    EXPECT_EQ(height, c.graphHeight);
  }
  EXPECT_EQ(g_runState.startingEventMark, -1);

  // Made again at the same size: the images are kept and cleared.
  ASSERT_TRUE(renderer.SetDrawTarget(first));
  // The white box covers pixel (0, 0), the one read back below. If the second call kept the image
  // without clearing it, that pixel would be 0xFFFFFFFF and not opaque black.
  renderer.DrawBox(0, 0, 4, 4, platform::Renderer::Colour(255, 255, 255), true);
  renderer.SetDrawTarget(platform::Renderer::kScreen);
  g_runState.MakeWorkGraphs();
  EXPECT_EQ(g_runState.workGraphs[0], first);
  EXPECT_EQ(renderer.PixelsOf(first).Row(0)[0], 0xFF000000u) << "a kept work image is cleared";
  EXPECT_EQ(renderer.DrawTarget(), platform::Renderer::kScreen);

  // At another size the old ones go.
  g_screenWidth = c.width / 2;
  // Half the width is 320 in all three cases (641 / 2 rounds down), so the kept size no longer
  // fits and the first handle must become unknown to the renderer.
  g_runState.MakeWorkGraphs();
  int width = 0, height = 0;
  EXPECT_FALSE(renderer.ImageSize(first, width, height)) << "the old work graphics are released";
  // A count of two shows that the new images replaced the old ones and were not added to them.
  EXPECT_EQ(renderer.ImageCount(), 2u);
}

// The odd case shows the rounding: 641 / 2 is 320, and 320 * 2 is 640; likewise 481 becomes 480.
INSTANTIATE_TEST_SUITE_P(Screens, WorkGraphs,
                         ::testing::Values(WorkGraphCase{"Plain", 640, 480, 1, 640, 480},
                                           WorkGraphCase{"Doubled", 640, 480, 2, 640, 480},
                                           WorkGraphCase{"OddWidthDoubled", 641, 481, 2, 640, 480}),
                         [](const ::testing::TestParamInfo<WorkGraphCase>& info) { return info.param.name; });

TEST_F(ShellStateTest, MouseClipSettingIsClampedAndNeverConfines) {
  g_runState.ClipMouseCursor(5);
  EXPECT_EQ(g_runState.mouseClipSetting, 1);
  g_runState.ClipMouseCursor(-3);
  EXPECT_EQ(g_runState.mouseClipSetting, 0);
  g_runState.ClipMouseCursor(-1);
  EXPECT_EQ(g_runState.mouseClipSetting, 0);
  EXPECT_EQ(g_runState.mouseClipEnable, 0);
}

class Counts : public DatabaseSeam {
 public:
  // Each type gets its own count, so a limit taken from the wrong type would show.
  int32_t SystemDataCount(int32_t type) override { return type * 100; }
};

TEST_F(ShellStateTest, SoundIdLimitsKeepTenEntriesForSoundsByName) {
  InstallDatabaseSeam(std::make_unique<Counts>());
  g_runState.SetSoundIdLimits();
  // Types 1 to 3 count 100, 200 and 300 entries, and ten are held back from each.
  EXPECT_EQ(g_runState.soundIdLimits, (std::array<int32_t, 3>{90, 190, 290}));
}

TEST_F(ShellStateTest, FreshRunStateHasItsDefaults) {
  // These fields are moved off their defaults first, so the checks below can only pass if the
  // reset replaced them.
  g_runState.sceneNumber = SCENE_GAME;
  g_runState.commandCounter = 77;
  g_runState.httpStatus.value = 404;
  g_runState.errorText = "boom";
  g_editorVersion = 202;
  ResetRunState();
  EXPECT_EQ(g_runState.sceneNumber, SCENE_RESTART);
  EXPECT_EQ(g_runState.httpStatus.value.load(), 0);
  EXPECT_TRUE(g_runState.errorText.empty());
  EXPECT_EQ(g_runState.oldTextLayout, 1);
  EXPECT_EQ(g_runState.transitionFramesLeft, 20);
  EXPECT_EQ(g_runState.transitionFramesDrawn, -1);
  EXPECT_EQ(g_runState.tileDrawCache.cacheRowOffset, -99999);
  EXPECT_EQ(g_runState.osVersion.platformId, 2);
}

}  // namespace
