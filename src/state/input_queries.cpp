// Resetting the input state, and the key-input command's searches.
#include "state/vizu_input.h"

namespace {
// Scan codes passed over when searching for whichever key is down; asking for one by its own code
// still reports it, so 128 reads keys[28].
bool SkippedByKeyScan(int32_t scanCode) {
  switch (scanCode) {
    case 28: case 1: case 42: case 54: case 14: case 57: case 58: case 112: return true;
    default: return false;
  }
}
}  // namespace

void ResetInputState() {
  Vizu_Input& in = g_input;
  in.keys.fill(0);
  in.lastKeys.fill(0);
  in.simButton.fill(0);
  in.simDir.fill(0);
  in.simKeys.fill(0);
  in.simMouse.fill(0);
  in.simWheelSet = 0;
  in.simUsed = 0;
  in.simMouseX = in.simMouseY = in.simWheel = NOT_FAKED;
  in.padButtons = 0;
  in.touchCount = 0;
  in.vertWinner.fill(0);
  in.horzWinner.fill(0);
  in.sysKeyDown = in.sysKeyPressed = 0;
  in.escDown = in.escPressed = 0;
  in.wheel = 0;
  in.mouseDX = in.mouseDY = 0;
  in.mouseLastX = in.mouseLastY = 0;
  in.button1Repeat = in.button2Repeat = 0;
  in.button1Frames = in.button2Frames = 0;
  in.dir4Repeat = in.dir8Repeat = in.dirVertRepeat = in.dirHorzRepeat = 0;
  in.stickX = in.stickY = in.stickZ = in.rstickX = in.rstickY = 0;
  in.axesRaw.fill(0);
  // From here on the neutral value is not 0: the flags go to 1 and the hat fields to -1.
  in.keyEnabled.fill(1);
  in.basicEnabled.fill(1);
  in.playerEnabled.fill(1);
  in.mouseEnabled = 1;
  in.padEnabled = 1;
  in.hatTrusted = 1;
  in.hatRaw = in.hatStraight = in.hat4 = -1;
}

int32_t QueryKeyboardKey(bool remember, bool newOnly, int32_t& lastCode, int32_t code) {
  const Vizu_Input& in = g_input;
  if (remember) lastCode = 0;
  // A code in 100..355 tests that single key and ignores newOnly: 130 reads keys[30]. Any other
  // code starts the search below.
  if (code >= 100 && code <= 355) return in.keys[code - 100] ? code : 0;
  for (int32_t scan = 2; scan <= 146; ++scan) {
    if (!in.keys[scan] || SkippedByKeyScan(scan)) continue;
    // With either flag, a key already down in lastKeys is passed over and the search goes on, so a
    // held key does not hide a new one with a higher scan code.
    if ((remember || newOnly) && (scan + 100 == lastCode || scan == lastCode || in.lastKeys[scan])) continue;
    // lastCode gets the bare scan code while the result is 100 higher: 30 is kept, 130 returned.
    lastCode = remember ? scan : 0;
    return scan + 100;
  }
  lastCode = 0;
  return 0;
}

int32_t QueryPadButton(bool remember, bool newOnly, int32_t& lastCode, int32_t code) {
  const Vizu_Input& in = g_input;
  if (!remember && !newOnly) lastCode = 0;
  int32_t found = 0;
  if (code >= 301 && code <= 315) {
    // Code 303 tests 0x10 << 2, that is 0x40.
    if (in.padButtons & (0x10 << (code - 301))) found = code;
  } else if (code >= 300 && code <= 320) {
    return 0;
  } else {
    // Any code outside 300..320 searches all fifteen buttons, and the lowest one held wins.
    for (int32_t n = 1; n <= 15 && found == 0; ++n) {
      if (in.padButtons & (0x10 << (n - 1))) found = 300 + n;
    }
  }
  if (found == 0) {
    lastCode = 0;
    return 0;
  }
  // A remembered button still held gives 0 but stays in lastCode, so it is reported again only
  // after a query has found nothing or another button.
  if (found == lastCode) return 0;
  lastCode = remember ? found : 0;
  return found;
}
