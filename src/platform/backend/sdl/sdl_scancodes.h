#pragma once
// SDL's key positions (USB usage numbers) to the kit's DirectInput-style scan
// codes. The mapping is by position: a key reads as the US-layout key in the
// same place, whatever the keyboard layout prints on it.
#include <SDL_scancode.h>

namespace platform::sdl {

// 0 for a key that has no scan code in the kit's numbering.
// The SDL scan code as a plain number: an event may carry one outside the enum.
int ScanCodeOfSdlKey(int key);

}  // namespace platform::sdl
