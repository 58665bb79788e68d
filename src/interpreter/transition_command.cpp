// The run-transition command: starts the screen transition that the
// transition settings chose, from the screen the prepare command captured
// (or, when none was, from the screen as it is now). The load command
// starts its transition through it too.
#include "interpreter/screen_capture.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/kit.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

void CaptureScreenInto(int32_t workGraph) {
  if (!platform::HasKit()) return;
  platform::TheKit().renderer().CaptureToImage(0, 0, g_screenWidth, g_screenHeight, workGraph);
}

uint8_t Vizu_Interpreter::CommandRunTransition() {
  Vizu_RunState& run = g_runState;
  if (!run.screenFrozen && !run.windowOpen && !run.transferBusy) {
    CaptureScreenInto(run.workGraphs[0]);
    run.screenFrozen = 1;
  }
  // A transition still shows: this line runs again next frame.
  if (run.transferBusy) return 0;
  run.StartTransition();
  return 1;
}
