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
};

ShutdownState& State() {
  static ShutdownState state;
  return state;
}

}  // namespace

void ShutdownSteps() {
  if (State().stepsDone) return;
  State().stepsDone = true;
  CloseDebugWindow();
  g_download.Stop();
  ReleaseGameArchives();
  if (platform::HasKit()) platform::TheKit().renderer().ReleaseAllImages();
  ShutdownMidiLibrary();
  UnloadMidiLibrary();
  if (State().gameStarted) {
    // The backstop, should this end hang after a signal, writes the same.
    HandOverVizuIniAtEnd(g_system.frameSkip);
    WriteVizuIni(0, g_system.frameSkip);
  }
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
  // Most of what the run held is let go before the settings are written;
  // a step that cannot get its memory even so leaves the rest undone.
  (void)platform::RanWithinMemory(ShutdownSteps);
  EndProgram(EXIT_CODE_NO_MEMORY);
}

void Shutdown(int exitCode) {
  ShutdownSteps();
  EndProgram(FinalExitCode(exitCode));
}
