// The transition of the run state. The pictures side draws it; until then
// its countdown runs without drawing, so transfers and transition commands
// still end their waits.
#include "state/run_state.h"

void Vizu_RunState::DrawTransition() {
  if (transferBusy == 0) return;
  if (transitionFramesDrawn >= 0 && transitionFrames > 0) return;  // still counting down
  if (captureRequest != 0) {
    captureRequest = 0;
    screenFrozen = 0;
    transitionFramesLeft = transitionFramesDrawn = transitionFrames;
    return;
  }
  transferBusy = 0;
  transitionMode = -1;
}

void Vizu_RunState::LoadTransitionRule(int32_t index, int32_t time, int32_t waits) {
  transitionRuleName.clear();
  transitionRuleGraph = -1;
  transitionFrames = time;
  transitionWaits = waits;
  transitionMode = index < 0 ? 1 : 0;
}
