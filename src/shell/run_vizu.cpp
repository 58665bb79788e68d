#include "shell/run_vizu.h"

#include <fstream>

#include "platform/kit.h"
#include "platform/system/termination_signals.h"
#include "runtime/random_generator.h"
#include "save/save_manager.h"
#include "shell/game_error_host.h"
#include "shell/game_hosts.h"
#include "shell/restart_point.h"
#include "shell/startup.h"
#include "shell/vizu_scene.h"
#include "state/run_state.h"

namespace {

// The scene loop: the scene function of the scene number, until the window
// closes or the scene number is -1; 0 goes back to the restart point.
void RunSceneLoop(Vizu_Scene& scene, bool& firstLoad) {
  platform::Kit& kit = platform::TheKit();
  for (;;) {
    if (!kit.ProcessMessages()) return;
    const int32_t number = g_runState.sceneNumber;
    if (number == SCENE_RESTART || number == SCENE_GAME) scene.sceneFunctions[number](scene);
    if (g_runState.sceneNumber == SCENE_RESTART) {
      // The restart point builds a fresh run state, so the reset flag is
      // raised once it is done: the next first frame does the reset work.
      RunRestartPoint(scene, firstLoad);
      g_runState.resetInProgress = 1;
    } else if (g_runState.sceneNumber == SCENE_QUIT) {
      return;
    }
  }
}

// The generator's start in a traced run.
constexpr int32_t TRACE_RANDOM_SEED = 20261214;

}  // namespace

int RunVizu(const RunOptions& options) {
  InstallErrorReportHost(MakeGameErrorHost());
  InstallGameHosts();
  platform::TheKit().SetFrameLimit(options.cycleLimit);
  const StartupResult started = StartUp(options);
  if (started == StartupResult::Refused) return -1;
  // Ended by a termination signal: the caller's Shutdown, then the end by
  // the signal; a window closed while the game started ends as well.
  if (started == StartupResult::EndedBySignal || platform::TerminationRequested() ||
      platform::TheKit().WindowClosing())
    return 0;
  bool firstLoad = true;
  {
    Vizu_Scene scene;
    scene.cycleLimit = options.cycleLimit;
    std::ofstream trace;
    if (!options.traceFile.empty()) {
      trace.open(options.traceFile, std::ios::binary);
      if (trace) scene.TraceTo(&trace);
      // A traced run draws the same random numbers every time, so two runs
      // with the same input give the same trace.
      NextRandom(RANDOM_SET, TRACE_RANDOM_SEED);
    }
    RunRestartPoint(scene, firstLoad);
    RunSceneLoop(scene, firstLoad);
  }
  FlushPendingSaves();
  return 0;
}
