// The screen operations of the system state belong to the pictures and
// screen effects; until they are built these do the least their callers
// rely on: nothing is filtered, tinted or captured.
#include "state/system_state.h"

void Vizu_System::ApplyScreenFilter(int32_t step) { (void)step; }

void Vizu_System::ApplyColorTone(int32_t additive, int32_t neutral, int32_t* out) {
  (void)additive;
  (void)neutral;
  if (out != nullptr) out[0] = out[1] = out[2] = 255;
}

void Vizu_System::UpdateColorTone() {}

int32_t Vizu_System::TakeScreenshot(int32_t kind) {
  (void)kind;
  return 0;
}

void Vizu_System::MakeFilterScreen() {}
