#include "shell/shutdown.h"

#include <utility>

#include "data/program_exit.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "net/download.h"
#include "platform/kit.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/termination_backstop.h"
#include "platform/system/termination_signals.h"
#include "runtime/memory_refusal_report.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "runtime/vizu_ini.h"
#include "shell/startup_data.h"
#include "shell/tools/debug_window.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "sound/midi_library.h"
#include "sound/midi_startup.h"

namespace {

struct ShutdownState {
  bool stepsDone = false;
  bool gameStarted = false;
  bool settingsRead = false;
  bool memoryEnd = false;
};

ShutdownState& State() {
  static ShutdownState state;
  return state;
}

// The FrameSkip to write at the end. A start that ended before it read
// "Vizu.ini" reads it now, so that the player's settings are written back as
// they were (every missing one at its default), not replaced by defaults.
int32_t FrameSkipAtEnd() {
  if (State().settingsRead) return g_system.frameSkip;
  int32_t startMark = 0, frameSkip = 0;
  ReadVizuIni(startMark, g_softModeFlag, g_windowModeFlag, g_seAndBgm, frameSkip);
  return frameSkip;
}

}  // namespace

void WriteSettingsAtMemoryEnd(const std::string& gameFolder) {
  // With no game folder known yet the file would have no place.
  if (gameFolder.empty()) return;
  SetProgramFolder(gameFolder);
  const int32_t frameSkip = FrameSkipAtEnd();
  HandOverVizuIniAtEnd(frameSkip);
  WriteVizuIni(0, frameSkip);
}

namespace {

void WriteSettingsAtEnd() {
  if (State().gameStarted) {
    // The backstop, should this end hang after a signal, writes the same;
    // its write begun at the signal ends before this end goes on.
    const int32_t frameSkip = FrameSkipAtEnd();
    HandOverVizuIniAtEnd(frameSkip);
    WriteVizuIni(0, frameSkip);
    platform::AwaitBackstopWrite();
  } else if (State().memoryEnd) {
    // A start that ran out of memory before it could tell the folder holds
    // a game still keeps its settings file, as every end for want of memory.
    WriteSettingsAtMemoryEnd(g_vizuFolder);
  }
}

}  // namespace

void ShutdownSteps() {
  if (State().stepsDone) return;
  State().stepsDone = true;
  // The settings come first, before any step that may hang (a download, a
  // library let go) and the backstop cuts; an end for want of memory lets
  // go of what it can first, so that the write finds its memory.
  const bool settingsFirst = !State().memoryEnd;
  if (settingsFirst) WriteSettingsAtEnd();
  CloseDebugWindow();
  g_download.Stop();
  ReleaseGameArchives();
  if (platform::HasKit()) platform::TheKit().renderer().ReleaseAllImages();
  ShutdownMidiLibrary();
  UnloadMidiLibrary();
  if (!settingsFirst) WriteSettingsAtEnd();
  if (platform::HasKit()) platform::TheKit().clock().SleepMillis(100);
  RemovePrivateFonts();
  if (platform::HasKit()) platform::TheKit().window().Close();
}

int FinalExitCode(int exitCode) {
  // A run asked to end by a signal ends by it, whatever ended it first (the
  // game's own end command may run before the closing the signal asked for).
  if (const int signalNumber = platform::TerminationSignal(); signalNumber != 0) return 128 + signalNumber;
  return exitCode == 0 && RunFailed() ? EXIT_CODE_FAILED_RUN : exitCode;
}

void EndProgramThroughShutdown(std::function<void(int)> end) {
  SetProgramExitHook([end = std::move(end)](int exitCode) {
    ShutdownSteps();
    end(FinalExitCode(exitCode));
  });
}

void PrepareShutdownForRun() {
  State() = ShutdownState{};
  platform::ForgetFileForBackstop();
  ForgetRunFailed();
}

void NoteGameStarted() { State().gameStarted = true; }

void NoteSettingsRead() { State().settingsRead = true; }

void EndGameInterpreters() {
  g_map.parallelCommonEvents.clear();
  g_mapEvents.clear();
  g_system.interpreter.reset();
}

void RunToTheEnd(const std::function<int()>& run) {
  if (platform::RanWithinMemory([&run] { Shutdown(run() < 0 ? EXIT_CODE_FAILED_RUN : 0); })) Shutdown();
  EndForWantOfMemory();
}

void EndForWantOfMemory() {
  PrintMemoryEnd();
  State().memoryEnd = true;
  // Most of what the run held is let go before the settings are written;
  // a step that cannot get its memory even so leaves the rest undone.
  (void)platform::RanWithinMemory(ShutdownSteps);
  EndProgram(EXIT_CODE_NO_MEMORY);
}

void Shutdown(int exitCode) {
  ShutdownSteps();
  EndProgram(FinalExitCode(exitCode));
}
