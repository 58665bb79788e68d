// A whole run of the demo whose game folder is moved away while it runs and
// a link to another folder put at its path, as a process that can write the
// folder's parent may do: the game logs an error, saves and ends, and all
// of it lands in the folder it opened at its start. Nothing of the other
// folder is created, written or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "builder/event_script.h"
#include "builder/event_script_save.h"
#include "folder_fingerprint.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/held_game_folder.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "shell/frame_steps.h"
#include "state/system_state.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game_testing::DEMO_PLAY_FRAME;
using game_testing::DemoAt;
using game_testing::GameEventsRunTest;

// The game's own frame steps, with work of the test's before the main
// interpreter's update of each frame, counted from the start of play.
class FramesWithWork final : public FrameSteps {
 public:
  using Work = std::function<void(int32_t frame)>;
  explicit FramesWithWork(Work work) : work_(std::move(work)) {}
  void MainInterpreter() override {
    ++frame_;
    work_(frame_ - DEMO_PLAY_FRAME);
    FrameSteps::MainInterpreter();
  }

 private:
  Work work_;
  int32_t frame_ = 0;
};

class MovedGameFolderRunTest : public GameEventsRunTest {
 protected:
  void TearDown() override {
    // The folder goes back to its path, for the temporary folder to remove.
    if (fs::exists(fs::symlink_status(moved_))) {
      fs::remove(game());
      fs::rename(moved_, game());
    }
    LetGoErrorLog();
    platform::LetGoGameFolder();
    GameEventsRunTest::TearDown();
  }

  testing_support::TempFolder around_;
  fs::path moved_ = around_.path() / "moved";
  fs::path other_ = around_.path() / "other";
};

TEST_F(MovedGameFolderRunTest, LogSaveAndSettingsLandInTheFolderOpenedAtTheStart) {
  around_.Write("other/Save/SaveData02.sav", "another folder's save");
  around_.Write("other/Vizu.ini", "another folder's settings");
  const std::string before = testing_support::FolderFingerprint(other_);
  InstallFrameSteps(std::make_unique<FramesWithWork>([&](int32_t frame) {
    if (frame == 10) {
      // The settings written at the start go: the ones found at the end
      // are the end's.
      fs::remove(game() / "Vizu.ini");
      fs::rename(game(), moved_);
      fs::create_directory_symlink(other_, game());
    }
    if (frame == 20) {
      Vizu_Interpreter* main = AsInterpreter(g_system.interpreter);
      ASSERT_NE(main, nullptr);
      EventScript save;
      SaveLoad(save, SaveOperation::Save, 1);
      main->ownCommands = save.Build();
      main->UseOwnCommands();
      main->line = 0;
    }
    if (frame == 30) ReportError(true, "an error after the move", "", "");
  }));
  StartNewGame();
  EXPECT_EQ(Run(DemoAt(40)), 0);

  EXPECT_EQ(testing_support::FolderFingerprint(other_), before);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(moved_ / "Save" / "SaveData01.sav")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(moved_ / "Vizu.ini")));
  const std::string log = around_.Read("moved/Vizu_ErrorLog.txt");
  EXPECT_NE(log.find("an error after the move"), std::string::npos) << log;
}

}  // namespace
