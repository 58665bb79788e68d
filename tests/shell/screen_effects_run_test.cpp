// The screen effects over a whole run of the demo game: a scripted
// interpreter step plays the title with a fade-in behind a frozen black
// frame, a brightening tone, a flash, a masked picture, a "<SCREENSHOT>"
// picture, the pictures' fade-out and a rule transition out. Frames 10, 60
// and 160 match golden images. Then, with every picture at rest, the
// picture section is written and read into a fresh list, and the next
// frame is drawn the same.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/save_cursor.h"
#include "game_run_fixture.h"
#include "golden.h"
#include "picture/pictures.h"
#include "runtime/error_box_host.h"
#include "shell/frame_steps.h"
#include "shell/game_database_seam.h"
#include "test_images.h"

namespace {

using game_testing::GameRunTest;

platform::Renderer& Kit() { return platform::TheKit().renderer(); }

void Capture() {
  Kit().CaptureToImage(0, 0, g_screenWidth, g_screenHeight, g_runState.workGraphs[0]);
  g_runState.screenFrozen = 1;
}

void ToneTo(std::array<int16_t, 3> target, int16_t frames) {
  g_system.toneStart = g_system.tone;
  g_system.toneTarget = target;
  g_system.toneFramesLeft = g_system.toneFrames = static_cast<int16_t>(frames + 1);
}

class TitleEffectsScript : public game_testing::UndrawnMapSteps {
 public:
  void MainInterpreter() override {
    FrameSteps::MainInterpreter();
    ++frame_;
    // The screen as drawn by the frame before this one.
    if (frame_ == 11 || frame_ == 61 || frame_ == 161) shots[frame_ - 1] = Screen();
    PictureShowArgs at;
    switch (frame_) {
      case 1:
        InstallErrorBoxHost(nullptr);
        ToneTo({-120, -120, -40}, 0);
        g_runState.LoadTransitionRule(-1, 30, 0);
        Capture();  // nothing drawn yet: black
        break;
      case 2:
        ShowPictures(1, 1, DEMO_PICTURE_FILES[0], at, false);
        at.x = 192;
        at.y = 40;
        ShowPictures(2, 2, DEMO_PICTURE_FILES[1], at, false);
        break;
      case 3:
        g_runState.StartTransition();
        ToneTo({0, 0, 0}, 90);
        break;
      case 40:
        g_system.flashColor = {255, 255, 255};
        g_system.flashFramesLeft = g_system.flashFrames = 21;
        break;
      case 50:
        FillMaskScreen(1);
        LoadMask(0, 0, 0, 0, DEMO_PICTURE_FILES[4]);
        at.x = 40;
        at.y = 300;
        at.zoomX = 200;
        ShowPictures(20, 20, DEMO_PICTURE_FILES[1], at, false);
        g_pictureList.pictures.back().useMask = 1;
        break;
      case 55:
        at.x = 400;
        at.y = 340;
        at.zoomX = at.zoomY = 25;
        ShowPictures(30, 30, "<SCREENSHOT>", at, false);
        break;
      case 120:
        for (const int32_t n : {1, 2, 20, 30}) ApplyToPicture(n, [](Vizu_Picture& p) { p.Erase(20, 0, PICTURE_COLOR_KEEP_BIT); });
        break;
      case 141:
        g_runState.LoadTransitionRule(0, 40, 0);
        ruleName = g_runState.transitionRuleName;
        ruleImage = g_runState.ruleGraphKept;
        Capture();
        break;
      case 142:  // the sky appears through the rule image
        g_runState.StartTransition();
        ShowPictures(7, 7, DEMO_PICTURE_FILES[0], at, false);
        break;
      case 190: {
        at.x = 100;
        at.y = 100;
        ShowPictures(5, 5, DEMO_PICTURE_FILES[1], at, false);
        at.divX = 4;
        at.pattern = 2;
        at.y = 300;
        ShowPictures(6, 6, DEMO_PICTURE_FILES[3], at, false);
        break;
      }
      case 210:
        atRest = Screen();
        picturesAtRest = g_pictureList.pictures.size();
        g_saveCursor.StartWriting(false);
        g_pictureList.WriteSave();
        g_pictureList.Clear(true);
        g_saveCursor.StartReading(g_saveCursor.buffer);
        readBack = g_pictureList.ReadSave(true);
        break;
      case 211:
        afterReload = Screen();
        break;
      default: break;
    }
  }
  std::map<int, platform::FrameBuffer> shots;
  platform::FrameBuffer atRest, afterReload;
  size_t picturesAtRest = 0;
  std::string ruleName;
  int32_t ruleImage = -1;
  bool readBack = false;

 private:
  static platform::FrameBuffer Screen() { return platform::FrameBuffer::CopyOf(Kit().Screen()); }
  template <typename Change>
  static void ApplyToPicture(int32_t number, Change change) {
    for (Vizu_Picture& p : g_pictureList.pictures) {
      if (p.number == number) change(p);
    }
  }
  int frame_ = 0;
};

class ScreenEffectsRunTest : public GameRunTest {
 protected:
  void TearDown() override {
    g_pictureList.Clear(true);
    ReleaseGraphCache();
    ResetMaskScreen();
    GameRunTest::TearDown();
  }
};

TEST_F(ScreenEffectsRunTest, TheTitleWithItsScreenEffects) {
  auto script = std::make_unique<TitleEffectsScript>();
  TitleEffectsScript* steps = script.get();
  InstallFrameSteps(std::move(script));
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  EXPECT_EQ(Run(215), 0);
  ASSERT_EQ(steps->shots.size(), 3u);
  EXPECT_TRUE(render_testing::MatchesGolden("effects_run_10", steps->shots[10].View(), 2));
  EXPECT_TRUE(render_testing::MatchesGolden("effects_run_60", steps->shots[60].View(), 2));
  EXPECT_TRUE(render_testing::MatchesGolden("effects_run_160", steps->shots[160].View(), 2));
  EXPECT_EQ(steps->ruleName, g_dataPath + DEMO_PICTURE_FILES[4]);
  EXPECT_GE(steps->ruleImage, 1);
  EXPECT_TRUE(steps->readBack);
  EXPECT_EQ(steps->picturesAtRest, 3u);
  EXPECT_EQ(render_testing::FirstDifference(steps->atRest.View(), steps->afterReload.View()), "");
}

}  // namespace
