#include "shell/shutdown.h"

#include "data/program_exit.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "net/download.h"
#include "platform/kit.h"
#include "runtime/vizu_ini.h"
#include "shell/startup_data.h"
#include "shell/tools/debug_window.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "sound/midi_library.h"
#include "sound/midi_startup.h"

void ShutdownSteps() {
  CloseDebugWindow();
  g_download.Stop();
  ReleaseGameArchives();
  if (platform::HasKit()) platform::TheKit().renderer().ReleaseAllImages();
  ShutdownMidiLibrary();
  UnloadMidiLibrary();
  WriteVizuIni(0, g_system.frameSkip);
  if (platform::HasKit()) platform::TheKit().clock().SleepMillis(100);
  RemovePrivateFonts();
  if (platform::HasKit()) platform::TheKit().window().Close();
}

void EndGameInterpreters() {
  g_map.parallelCommonEvents.clear();
  g_mapEvents.clear();
  g_system.interpreter.reset();
}

void Shutdown() {
  ShutdownSteps();
  EndProgram(0);
}
