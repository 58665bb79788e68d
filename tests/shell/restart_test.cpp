// The restart point and the scene loop on a built game: the scene numbers 1,
// 0 and -1, one restart and one reset for each return to the title, the
// global objects built fresh, the databases loaded again, and the window
// closing from inside the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_run_fixture.h"
#include "state/database_seam.h"
#include "runtime/error_report_host.h"
#include "runtime/input_replay.h"
#include "save/save_manager.h"
#include "shell/frame_steps.h"
#include "state/interpreter_seam.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

using game_testing::GameRunTest;

// Counts the restart points (a fresh variable store) and the first-frame
// resets, and the database loads.
struct Counts {
  int restarts = 0;
  int resets = 0;
  int databaseLoads = 0;
  int nameMapBuilds = 0;
  int linkSettings = 0;
  int variableLoads = 0;
  int frames = 0;
};

class CountingInterpreter : public InterpreterSeam {
 public:
  explicit CountingInterpreter(Counts& counts) : counts_(counts) {}
  void RebuildVariables() override { ++counts_.restarts; }

 private:
  Counts& counts_;
};

class CountingDatabases : public DatabaseSeam {
 public:
  explicit CountingDatabases(Counts& counts, bool variableLoadsClean = false)
      : counts_(counts), variableLoadsClean_(variableLoadsClean) {}
  // The loads are counted and made, so the game's maps can be set up.
  void LoadDatabases(bool keep) override {
    ++counts_.databaseLoads;
    real_->LoadDatabases(keep);
  }
  void LinkDatabases() override {
    ++counts_.nameMapBuilds;
    real_->LinkDatabases();
  }
  void SetLinks() override {
    ++counts_.linkSettings;
    real_->SetLinks();
  }
  void LoadVariableDatabase() override {
    ++counts_.variableLoads;
    real_->LoadVariableDatabase();
  }
  bool VariableDatabaseLoadedCleanly() override { return variableLoadsClean_; }
  int32_t SystemCell(int32_t type, int32_t data, int32_t item) override {
    return type == 7 && data == 0 ? (item == 0 ? 1 : item == 1 ? 3 : 5) : 0;
  }

 private:
  Counts& counts_;
  bool variableLoadsClean_;
  std::unique_ptr<DatabaseSeam> real_ = MakeGameDatabaseSeam();
};

// Sets the scene number given for frame n (counted over the whole run).
class ScriptedScenes : public FrameSteps {
 public:
  ScriptedScenes(Counts& counts, std::vector<std::pair<int, int32_t>> script)
      : counts_(counts), script_(std::move(script)) {}
  void MapUpdate() override {
    if (g_keepEventAppearance) ++counts_.resets;
  }
  void MainInterpreter() override {
    ++counts_.frames;
    for (const auto& [frame, scene] : script_) {
      if (frame == counts_.frames) g_runState.sceneNumber = scene;
    }
    if (counts_.frames == 1) g_system.keyCode1 = 150;  // changed by the game
  }

 private:
  Counts& counts_;
  std::vector<std::pair<int, int32_t>> script_;
};

class RestartTest : public GameRunTest {
 protected:
  void Script(std::vector<std::pair<int, int32_t>> script, bool variableLoadsClean = false) {
    InstallInterpreterSeam(std::make_unique<CountingInterpreter>(counts));
    InstallDatabaseSeam(std::make_unique<CountingDatabases>(counts, variableLoadsClean));
    InstallFrameSteps(std::make_unique<ScriptedScenes>(counts, std::move(script)));
  }
  Counts counts;
};

TEST_F(RestartTest, RunningGameIsSceneOneAtTheStartPosition) {
  Script({});
  EXPECT_EQ(Run(4), 0);
  EXPECT_EQ(counts.restarts, 1);
  EXPECT_EQ(counts.resets, 0);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
  EXPECT_EQ(g_map.mapId, 1) << "the first frame loads the start map";
  EXPECT_EQ(g_player.x, 6);
  EXPECT_EQ(g_player.y, 10);
  EXPECT_EQ(counts.databaseLoads, 1) << "the first pass outside a test play keeps start-up's databases";
}

class RestartPassTest : public RestartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestartPassTest, TheNameMapsAreBuiltByTheStartUpAndInATestPlayAgainByTheRestart) {
  const bool testPlay = GetParam();
  Script({});
  EXPECT_EQ(Run(3, testPlay ? std::vector<std::string>{"Test_Of_Main"} : std::vector<std::string>{}), 0);
  EXPECT_EQ(counts.nameMapBuilds, testPlay ? 2 : 1);
  EXPECT_EQ(counts.linkSettings, 1) << "the restart point ends by linking the databases";
}

TEST_P(RestartPassTest, TheVariableDatabaseIsLoadedAgainOnlyWhenItsLastLoadFoundFault) {
  const bool clean = GetParam();
  Script({{3, SCENE_RESTART}}, clean);
  EXPECT_EQ(Run(8), 0);
  EXPECT_EQ(counts.restarts, 2);
  EXPECT_EQ(counts.databaseLoads, 2) << "the start-up's, and the second pass's";
  EXPECT_EQ(counts.variableLoads, clean ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Passes, RestartPassTest, ::testing::Bool());

TEST_F(RestartTest, ReturnToTitleRestartsOnceAndResetsOnceRebuildingTheGlobals) {
  Script({{3, SCENE_RESTART}});
  EXPECT_EQ(Run(8), 0);
  EXPECT_EQ(counts.restarts, 2);
  EXPECT_EQ(counts.resets, 1);
  EXPECT_EQ(g_system.keyCode1, 144) << "the system state was built fresh";
  EXPECT_EQ(counts.databaseLoads, 2);
  EXPECT_EQ(g_runState.resetInProgress, 0);
}

TEST_F(RestartTest, TestPlayLoadsTheDatabasesAtEveryPass) {
  Script({{2, SCENE_RESTART}});
  EXPECT_EQ(Run(5, {"Test_Of_Main"}), 0);
  EXPECT_EQ(counts.databaseLoads, 3);
  EXPECT_EQ(g_runState.debugInfoMode, 1);
}

TEST_F(RestartTest, SceneMinusOneEndsTheRunCleanly) {
  Script({{2, SCENE_QUIT}});
  EXPECT_EQ(Run(100), 0);
  EXPECT_EQ(counts.frames, 2);
  EXPECT_LE(window().PresentedFrames(), 2);
  EXPECT_TRUE(std::filesystem::exists(game() / "Vizu.ini"));
}

TEST_F(RestartTest, ClosingTheWindowEndsTheLoopWhateverTheScene) {
  Script({});
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("3 close\n", script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EQ(Run(100), 0);
  EXPECT_LT(counts.frames, 10);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
}

// The end of the record is reported in the error box; the box no longer
// plays the record (it has ended) but waits for the player's own key.
TEST_F(RestartTest, EndOfAReplayReturnsToTheTitle) {
  Script({});
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("1+500ms key down Z\n1+700ms key up Z\n", script, error)) << error;
  window().SetInputScript(std::move(script));
  g_replay = Vizu_Replay();  // a record of its seed alone
  g_replayPlaying = 1;
  EXPECT_EQ(Run(6), 0);
  EXPECT_EQ(counts.restarts, 2);
  EXPECT_EQ(g_replayPlaying, 0);
  EXPECT_EQ(g_replayFinished, 0);
}

// Marks a save as cached and loaded and another as missing at frame 2,
// then sets the scene number `scene` at frame 3.
class SaveCacheThenScene : public FrameSteps {
 public:
  explicit SaveCacheThenScene(int32_t scene) : scene_(scene) {}
  void MainInterpreter() override {
    ++frames_;
    if (frames_ == 2) {
      const std::string cached = Vizu_SaveManager::MakeSaveKey("/game/save/savedata01.sav");
      g_saveManager.snapshots[cached];
      g_saveManager.loadedMarks[cached] = 1;
      g_saveManager.missingMarks[Vizu_SaveManager::MakeSaveKey("/game/save/savedata02.sav")] = 1;
      g_saveManager.lastLoadedPath = "/game/Save/SaveData01.sav";
    }
    if (frames_ == 3) g_runState.sceneNumber = scene_;
  }

 private:
  int32_t scene_;
  int frames_ = 0;
};

// The restart point builds the save manager anew: a return to the title
// forgets the cached saves and their marks, which a game that goes on
// keeps.
class RestartSaveCacheTest : public RestartTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestartSaveCacheTest, ReturnToTitleForgetsTheCachedSavesAndTheirMarks) {
  const bool restart = GetParam();
  InstallFrameSteps(std::make_unique<SaveCacheThenScene>(restart ? SCENE_RESTART : SCENE_GAME));
  EXPECT_EQ(Run(8), 0);
  EXPECT_EQ(g_saveManager.snapshots.empty(), restart);
  EXPECT_EQ(g_saveManager.loadedMarks.empty(), restart);
  EXPECT_EQ(g_saveManager.missingMarks.empty(), restart);
  EXPECT_EQ(g_saveManager.lastLoadedPath.empty(), restart);
  EXPECT_TRUE(g_saveManager.pendingWrites.empty());
  ResetSaveManager();
}

INSTANTIATE_TEST_SUITE_P(GoesOnOrReturns, RestartSaveCacheTest, ::testing::Bool());

TEST_F(RestartTest, F12ReturnsToTheTitle) {
  Script({});
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("3 key down F12\n4 key up F12\n", script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EQ(Run(10), 0);
  EXPECT_EQ(counts.restarts, 2);
  EXPECT_EQ(counts.resets, 1);
}

}  // namespace

namespace {

// The error reporter reaches the run state through the host the run installs.
TEST_F(RestartTest, ErrorHostIsTheRunState) {
  Script({});
  EXPECT_EQ(Run(2), 0);
  ErrorReportHost& host = TheErrorReportHost();
  g_runState.sceneNumber = SCENE_GAME;
  EXPECT_EQ(host.SceneNumber(), SCENE_GAME);
  g_runState.resetInProgress = 1;
  EXPECT_TRUE(host.ResetInProgress());
  host.SetLastErrorText("oops");
  EXPECT_EQ(g_runState.errorText, "oops");
  host.StopRun();
  EXPECT_EQ(g_runState.sceneNumber, SCENE_QUIT);
  EXPECT_EQ(g_runState.commandCounter, 5000000);
  EXPECT_EQ(host.ScreenWidth(), 640);
}

}  // namespace
