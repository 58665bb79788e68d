#pragma once
// The screen effects' tests run whole frames of a scene on the kit under
// the headless backend, at a small screen size. The frame's steps do
// nothing but draw a stand-in map (a flat box of `mapColour`) and count
// the frames drawn; pixels are read from the kit's screen.
#include <gtest/gtest.h>

#include <memory>

#include "../state/shell_state_fixture.h"
#include "map/vizu_map.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "shell/frame_steps.h"
#include "shell/game_screen.h"
#include "shell/vizu_scene.h"
#include "temp_folder.h"

namespace screen_testing {

class StandInSteps : public FrameSteps {
 public:
  void MapUpdate() override {}
  void PlayerUpdate(int32_t, int32_t) override {}
  void PlanesUpdate(Vizu_Scene&) override {}
  void DownloadPoll() override {}
  void MainInterpreter() override {}
  void ParallelCommonEvents() override {}
  void ChoiceWindowUpdate() override {}
  void MessageWindowUpdate() override {}
  void PicturesUpdate() override {}
  void SoundUpdate() override {}
  void FlushSaves() override {}
  void DrawMapScene(Vizu_Scene&) override {
    ++mapsDrawn;
    platform::TheKit().renderer().DrawBox(0, 0, g_screenWidth, g_screenHeight, mapColour, true);
  }
  void DrawPictures(int32_t) override {}
  void DrawWindows() override {}
  void DrawKeyInputFields() override {}
  uint32_t mapColour = platform::Renderer::Colour(200, 100, 50);
  int mapsDrawn = 0;
};

class ScreenEffectsTest : public shell_testing::ShellStateTest {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;
  void SetUp() override {
    ShellStateTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    FitGameScreen();
    auto steps = std::make_unique<StandInSteps>();
    steps_ = steps.get();
    InstallFrameSteps(std::move(steps));
    ResetMap();
    scene_ = std::make_unique<Vizu_Scene>();
    g_map.mapId = 1;
    g_runState.sceneNumber = SCENE_GAME;
    g_runState.MakeWorkGraphs();
    baseImages_ = Kit().ImageCount();
  }
  void TearDown() override {
    scene_.reset();
    InstallFrameSteps(nullptr);
    ResetMap();
    ResetSystemState();
    ResetRunState();
    platform::RemoveKit();
    ShellStateTest::TearDown();
  }
  static platform::Renderer& Kit() { return platform::TheKit().renderer(); }
  // One frame, drawn.
  void Frame() {
    scene_->pacing.drawThisFrame = 1;
    scene_->RunOneFrame();
  }
  static uint32_t ScreenAt(int x, int y) { return Kit().PixelsOf(platform::Renderer::kScreen).At(x, y) & 0xFFFFFF; }
  static uint32_t PixelOf(int image, int x, int y) { return Kit().PixelsOf(image).At(x, y) & 0xFFFFFF; }
  // An opaque image of the screen's size, every pixel `rgb`.
  static int FlatImage(uint32_t rgb) {
    const int image = Kit().MakeImage(kWidth, kHeight, false);
    const int target = Kit().DrawTarget();
    Kit().SetDrawTarget(image);
    Kit().DrawBox(0, 0, kWidth, kHeight, rgb, true);
    Kit().SetDrawTarget(target);
    return image;
  }

  testing_support::TempFolder game_;
  StandInSteps* steps_ = nullptr;
  std::unique_ptr<Vizu_Scene> scene_;
  size_t baseImages_ = 0;
};

}  // namespace screen_testing
