#pragma once
// Whole runs of the shell on a built game: a temporary game folder written
// by the game builder (the demo game, changed as a test needs), the headless
// backend installed as the kit, and the program's end caught as an
// exception so a test sees how and when the run ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/basic_settings_writer.h"
#include "data/common_events_file.h"
#include "data/data_host.h"
#include "data/data_paths.h"
#include "data/program_exit.h"
#include "demo_game.h"
#include "demo_start_keys.h"
#include "interpreter/variable_store.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/input_script.h"
#include "platform/kit.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "shell/frame_clock.h"
#include "shell/frame_steps.h"
#include "shell/run_vizu.h"
#include "shell/shutdown.h"
#include "shell/system_keys.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/screenshot.h"
#include "data/archive/archive_preloads.h"
#include "shell/startup_data.h"
#include "state/interpreter_seam.h"
#include "../state/shell_state_fixture.h"
#include "shell/game_database_seam.h"
#include "shell/game_hosts.h"
#include "shell/game_interpreter_seam.h"
#include "interpreter/vizu_interpreter.h"
#include "sound/midi_library.h"
#include "temp_folder.h"

namespace game_testing {

struct ProgramEnded {
  int code;
};

// Frame steps that leave the map undrawn, for runs that check what is drawn
// over a still screen (windows, titles, effects) while the town's fog
// drifts and its villagers walk.
class UndrawnMapSteps : public FrameSteps {
 public:
  void DrawMapScene(Vizu_Scene&) override {}
};

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    std::string error;
    ASSERT_TRUE(WriteDemoGame(folder_.path(), error)) << error;
    auto backend = std::make_unique<platform::HeadlessBackend>(nullptr);
    backend_ = backend.get();
    platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
    SetProgramExitHook([](int code) { throw ProgramEnded{code}; });
  }
  void TearDown() override {
    SetProgramExitHook({});
    RemoveGameInterpreter();
    RemoveGameHosts();
    // The MIDI synthesizer renders into the kit's mixer: a run that ended
    // without the program's shutdown leaves it open, and it goes first.
    ResetMidiLibrary();
    platform::RemoveKit();
    ResetAll();
  }

  static void ResetAll() {
    shell_testing::ResetShellState();
    // The game's own databases: a map is set up from its entry.
    InstallDatabaseSeam(MakeGameDatabaseSeam());
    g_vizuFolder.clear();
    g_dataFolder = "Data/";
    g_archiveExtension = ".tesk";
    g_dataPath.clear();
    g_runtimeVersion = 0;
    SetProgramFolder("");
    ResetMap();
    ResetPlayer();
    InitCommonEventVector();
    ResetFrameClock();
    InstallFrameSteps(nullptr);
    InstallInterpreterSeam(nullptr);
    ResetInterpreterGlobals();
    InstallDataHost(nullptr);
    ResetVariables();
    g_archiveReading.reset();
    ResetMidiLibrary();
    InstallErrorReportHost(nullptr);
    RemoveGameHosts();
    ResetDebugWindow();
    ResetDebugInfo();
    ResetSystemKeys();
    SetScreenshotClock({});
  }

  // The program's main installs the game's event interpreter before it
  // runs; RunVizu does not. Without it no event runs at all: not the
  // title, not the demo's parallel clock, not a map's scenes. A test that
  // follows the game's events calls this first (TearDown removes it).
  void InstallProgramInterpreter() {
    ResetInterpreterGlobals();
    InstallGameInterpreter();
  }

  // Rewrites "Vizu.dat" with `settings`.
  void WriteSettings(const VizuBasicSettings& settings) {
    const auto bytes = WriteBasicSettingsFile(settings, DataFileOptions{});
    folder_.Write("Data/BasicData/Vizu.dat", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // RunVizu for `cycles` cycles, then Shutdown, as the program does; the
  // exit code, or -100 when the run never ended through Shutdown.
  int Run(int64_t cycles, std::vector<std::string> tokens = {}) {
    RunOptions options;
    options.gameFolder = folder_.path();
    options.tokens = std::move(tokens);
    options.programVersion = "3.25.0";
    options.cycleLimit = cycles;
    options.traceFile = traceFile_;
    try {
      runResult_ = RunVizu(options);
      Shutdown();
    } catch (const ProgramEnded& ended) {
      return ended.code;
    }
    return -100;
  }

  // Picks "New game" on the demo's title menu, then plays `keys` (an input
  // script whose frames already count from the start, see DemoAt).
  void StartNewGame(const std::string& keys = {}) {
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(DemoNewGameKeys() + keys, script, error)) << error;
    window().SetInputScript(std::move(script));
  }

  // The next runs write the harness's trace to `file`.
  void TraceTo(std::filesystem::path file) { traceFile_ = std::move(file); }

  platform::HeadlessWindow& window() { return backend_->window(); }
  platform::HeadlessAudio& audio() { return backend_->audio(); }
  platform::HeadlessDialogs& dialogs() { return backend_->dialogs(); }
  const std::vector<platform::RecordedMessageBox>& boxes() { return dialogs().MessageBoxes(); }
  std::filesystem::path game() const { return folder_.path(); }
  testing_support::TempFolder& folder() { return folder_; }
  int runResult() const { return runResult_; }

 private:
  testing_support::TempFolder folder_;
  platform::HeadlessBackend* backend_ = nullptr;
  std::filesystem::path traceFile_;
  int runResult_ = -100;
};

// A run that follows the game's events: the program's event interpreter
// is installed before each test (GameRunTest's TearDown removes it).
class GameEventsRunTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    InstallProgramInterpreter();
  }
};

}  // namespace game_testing
