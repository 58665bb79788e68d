// The game's side of the mask screen: the scene set-up makes the kit's mask
// screen without forgetting that the game used it, and the error box
// switches mask use off so that it is never drawn through the mask.
#include <gtest/gtest.h>

#include "picture/mask_screen.h"
#include "screen_effects_fixture.h"
#include "shell/game_error_host.h"

namespace {

using screen_testing::ScreenEffectsTest;

class MaskInGameTest : public ScreenEffectsTest {
 protected:
  void TearDown() override {
    ResetMaskScreen();
    ScreenEffectsTest::TearDown();
  }
};

TEST_F(MaskInGameTest, TheSceneSetUpMakesTheMaskScreenAndKeepsInUse) {
  FillMaskScreen(1);
  Kit().SetMaskUse(true);
  scene_->InitWindows();
  EXPECT_EQ(g_maskScreen.inUse, 1) << "once used, always used";
  EXPECT_TRUE(Kit().HasMaskScreen());
  EXPECT_EQ(Kit().MaskScreenAt(3, 3), 0) << "made again, letting everything through";
  EXPECT_FALSE(Kit().State().useMask);
}

TEST_F(MaskInGameTest, TheErrorBoxSwitchesMaskUseOff) {
  FillMaskScreen(0);
  Kit().SetMaskUse(true);
  MakeGameErrorHost()->StopMaskScreenDrawing();
  EXPECT_FALSE(Kit().State().useMask);
}

}  // namespace
