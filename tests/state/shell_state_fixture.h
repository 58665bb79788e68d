#pragma once
// Puts the shell's process-wide state back to its start values before and
// after each test: the start-up globals, the run and system state, the input
// state, the replay, the settings of "Vizu.ini", the save cursor and the
// database access flag.
#include <gtest/gtest.h>

#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "data/save_cursor.h"
#include "runtime/input_replay.h"
#include "runtime/vizu_ini.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace shell_testing {

inline void ResetShellState() {
  ResetStartupGlobals();
  ResetVizuIniSettings();
  g_editorVersion = 10000;
  // A failed read of one test must not be reported by the next one's interpreter.
  g_dbAccessError = 0;
  g_vizuSettings = VizuBasicSettings();
  InstallDatabaseSeam(nullptr);
  ResetSaveState();
  g_replay = Vizu_Replay();
  g_replayPlaying = 0;
  g_replayFinished = 0;
  ResetSystemState();
  ResetRunState();
  g_input = Vizu_Input();
  SetSystemLanguage(LANGUAGE_ENGLISH);
}

class ShellStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetShellState(); }
  void TearDown() override { ResetShellState(); }
};

}  // namespace shell_testing
