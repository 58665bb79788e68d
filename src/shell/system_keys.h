#pragma once
// The system keys at the end of each cycle. A modal wait inside a frame
// (the error box and the like) only records an F11 or F12 it sees; the key
// is carried out here, at the end of the frame, so no code finds the
// objects it works on destroyed under it.
#include <cstdint>

struct SystemKeyRequests {
  uint8_t f11 = 0;
  uint8_t f12 = 0;
};

extern SystemKeyRequests g_systemKeyRequests;

// Records F11 (reload the data in a test play) or F12 (return to the title)
// for the end of the frame.
void RequestSystemKey(int32_t functionKey);
// Carries out the recorded keys and those pressed this frame. F12 returns to
// the title when "F12_Reset" allows it; F11 is recorded for the test-play
// tools and otherwise ignored.
void HandleSystemKeys();
