// One frame: the update order of both editor-version orders, the stop
// check, drawing only when the frame is due, the reset after a return to the
// title (sounds played by file name among it), and the display origin of a
// place transfer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/database_seam.h"
#include "shell/frame_steps.h"
#include "shell/vizu_scene.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "sound/sound_manager.h"
#include "../state/shell_state_fixture.h"

namespace {

using Trace = std::vector<std::string>;

class RecordingSteps : public FrameSteps {
 public:
  explicit RecordingSteps(Trace& trace) : trace_(trace) {}
  void MapUpdate() override { Note(g_keepEventAppearance ? "map(keep)" : "map"); }
  void PlayerUpdate(int32_t input, int32_t motion) override {
    Note("player(" + std::to_string(input) + "," + std::to_string(motion) + ")");
  }
  void PlanesUpdate(Vizu_Scene&) override { Note("planes"); }
  void DownloadPoll() override { Note("download"); }
  void MainInterpreter() override {
    Note("main");
    if (stopAtMain) g_stopFrame = 1;
  }
  void ParallelCommonEvents() override { Note("parallel"); }
  void ChoiceWindowUpdate() override { Note("choice"); }
  void MessageWindowUpdate() override { Note("message"); }
  void PicturesUpdate() override { Note("pictures"); }
  void SoundUpdate() override { Note("sound"); }
  void ColorToneUpdate() override { Note("tone"); }
  void FlushSaves() override { Note("saves"); }
  void DrawMapScene(Vizu_Scene&) override { Note("draw map"); }
  void DrawPictures(int32_t layer) override { Note("draw pictures " + std::to_string(layer)); }
  void DrawWindows() override { Note("draw windows"); }
  void DrawKeyInputFields() override { Note("draw key input"); }
  bool stopAtMain = false;

 private:
  void Note(const std::string& step) { trace_.push_back(step); }
  Trace& trace_;
};

class OneFrameTest : public shell_testing::ShellStateTest {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    ResetMap();
    ResetPlayer();
    auto steps = std::make_unique<RecordingSteps>(trace);
    steps_ = steps.get();
    InstallFrameSteps(std::move(steps));
    scene_ = std::make_unique<Vizu_Scene>();
    g_map.mapNumber = 1;  // a map is loaded: no first transfer
    g_runState.sceneNumber = SCENE_GAME;
  }
  void TearDown() override {
    scene_.reset();
    InstallFrameSteps(nullptr);
    ResetMap();
    ResetSoundManager();
    ShellStateTest::TearDown();
  }
  Trace RunFrame(bool draw) {
    trace.clear();
    scene_->pacing.drawThisFrame = draw ? 1 : 0;
    scene_->RunOneFrame();
    return trace;
  }

  Trace trace;
  RecordingSteps* steps_ = nullptr;
  std::unique_ptr<Vizu_Scene> scene_;
};

const Trace kWindowsToTone = {"choice", "message", "pictures", "sound", "tone"};

Trace Joined(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(OneFrameTest, NewerEditorsMoveThePlayerBeforeTheInterpreters) {
  g_editorVersion = 231;
  EXPECT_EQ(RunFrame(false), Joined({{"map", "player(0,1)", "planes", "download", "main", "parallel", "player(1,0)"},
                                     kWindowsToTone,
                                     {"saves"}}));
}

TEST_F(OneFrameTest, OlderEditorsRunTheInterpretersFirstAndThePlanesLast) {
  g_editorVersion = 230;
  EXPECT_EQ(RunFrame(false),
            Joined({{"map", "main", "parallel", "player(1,1)"}, kWindowsToTone, {"planes", "download", "saves"}}));
}

TEST_F(OneFrameTest, ADrawnFrameDrawsItsLayersInOrder) {
  const Trace trace = RunFrame(true);
  const Trace drawing(trace.end() - 5, trace.end());
  EXPECT_EQ(drawing, (Trace{"draw map", "draw pictures 0", "draw windows", "draw pictures 1", "draw key input"}));
  EXPECT_EQ(scene_->pacing.lastDrawn, 1);
  EXPECT_EQ(RunFrame(false).back(), "saves");
  EXPECT_EQ(scene_->pacing.lastDrawn, 0) << "an undrawn frame is not flipped next cycle";
}

TEST_F(OneFrameTest, AStoppedFrameNeitherDrawsNorWritesSaves) {
  for (int editor : {230, 231}) {
    g_editorVersion = editor;
    steps_->stopAtMain = true;
    const Trace trace = RunFrame(true);
    EXPECT_EQ(trace.back(), "parallel") << editor;
    EXPECT_EQ(scene_->pacing.lastDrawn, 0);
    g_stopFrame = 0;
  }
}

TEST_F(OneFrameTest, FrozenScreenIsNotDrawn) {
  g_runState.screenFrozen = 1;
  EXPECT_EQ(RunFrame(true).back(), "saves");
}

TEST_F(OneFrameTest, FrameCounterWraps) {
  g_system.frameCounter = 9999999;
  RunFrame(false);
  EXPECT_EQ(g_system.frameCounter, 0);
}

class SoundCounts : public DatabaseSeam {
 public:
  int32_t SystemDataCount(int32_t type) override { return type == 1 ? 30 : type == 2 ? 25 : 40; }
  void EnterSoundEntry(int32_t type, int32_t id, const std::string& name, int32_t, int32_t, int32_t) override {
    entered.push_back(std::to_string(type) + ":" + std::to_string(id) + ":" + name);
  }
  std::vector<std::string> entered;
};

TEST_F(OneFrameTest, ResetReplaysSoundsPlayedByName) {
  auto seam = std::make_unique<SoundCounts>();
  SoundCounts* counts = seam.get();
  InstallDatabaseSeam(std::move(seam));
  g_runState.SetSoundIdLimits();
  g_runState.resetInProgress = 1;
  g_system.currentBgmId = BGM_ID_BY_NAME;
  g_system.currentBgmName = "town.ogg";
  g_system.currentBgsId = 17;  // at the BGS limit: entered by name, but the name is empty
  const Trace trace = RunFrame(false);
  EXPECT_EQ(trace.front(), "map(keep)") << "the reset updates the map once keeping the events' looks";
  EXPECT_EQ(g_soundManager.currentBgm, 20);
  EXPECT_EQ(g_soundManager.currentBgs, -1);
  EXPECT_EQ(counts->entered, (std::vector<std::string>{"1:20:town.ogg"}));
  EXPECT_EQ(g_runState.namedSoundRing[SOUND_KIND_BGM], 1);
  EXPECT_EQ(g_system.currentBgmId, BGM_ID_NONE);
  EXPECT_EQ(g_runState.resetInProgress, 0);
  g_runState.resetInProgress = 0;
  EXPECT_NE(RunFrame(false).front(), "map(keep)") << "the reset runs once";
}

struct TransferCase {
  std::string name;
  int32_t mapWidth, mapHeight;
  uint8_t loopX;
  int32_t x, y;
  int32_t originX, originY;
};

class TransferOrigin : public OneFrameTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferOrigin, FollowsThePlayerWithinTheMap) {
  const TransferCase& c = GetParam();
  g_map.width = c.mapWidth;
  g_map.height = c.mapHeight;
  g_map.loopX = c.loopX;
  g_runState.transferMap = 1;
  g_runState.transferX = c.x;
  g_runState.transferY = c.y;
  scene_->ExecuteTransfer();
  EXPECT_EQ(g_map.displayOriginX, c.originX);
  EXPECT_EQ(g_map.displayOriginY, c.originY);
  EXPECT_EQ(g_player.x, c.x);
  EXPECT_EQ(g_followers[4].y, c.y) << "the followers gather on the player";
}

// 640 x 480 at tile size 32: X = (2x + 2) * 32 - 1280, at most 4 * (w * 32 - 640).
INSTANTIATE_TEST_SUITE_P(
    Maps, TransferOrigin,
    ::testing::Values(TransferCase{"SmallMapGivesZero", 10, 8, 0, 6, 6, 0, 0},
                      TransferCase{"MiddleOfALargeMap", 100, 100, 0, 60, 40, 2624, 1664},
                      TransferCase{"RightEdgeIsClamped", 40, 40, 0, 78, 2, 2560, 0},
                      TransferCase{"LoopingMapKeepsNegative", 40, 40, 1, 2, 2, -1088, 0}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

TEST_F(OneFrameTest, FirstFrameLoadsTheStartMap) {
  g_map.mapNumber = -1;
  g_runState.transferMap = 3;
  RunFrame(false);
  EXPECT_EQ(g_map.mapNumber, 3);
}

}  // namespace
