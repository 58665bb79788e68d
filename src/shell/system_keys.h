#pragma once
// The system keys at the end of each cycle. A modal wait inside a frame
// (the error box, the screenshot notice) only records an F11 or F12 it sees;
// the key is carried out here, at the end of the frame, so no code finds the
// objects it works on destroyed under it.
#include <cstdint>

class Vizu_Scene;

struct SystemKeyRequests {
  uint8_t f11 = 0;
  uint8_t f12 = 0;
};

extern SystemKeyRequests g_systemKeyRequests;

// The byte settings of the basic settings that allow the keys (0 forbids).
inline constexpr int32_t BYTE_ALLOW_F4 = 22;
inline constexpr int32_t BYTE_ALLOW_F5 = 23;
inline constexpr int32_t BYTE_ALLOW_F8 = 24;
inline constexpr int32_t BYTE_ALLOW_F11 = 25;  // outside a test play
inline constexpr int32_t BYTE_ALLOW_F12 = 26;
inline constexpr int32_t BYTE_ALLOW_SCREENSHOT = 27;

// Records F11 (reload the data in a test play) or F12 (return to the title)
// for the end of the frame.
void RequestSystemKey(int32_t functionKey);
// Carries out the recorded keys and those pressed this frame, in this order:
// F2 copy, F3 debug window, F4 window size, F5 frame skip, F8 caption mode,
// F11 full screen or (test play, no Shift) data reload, F12 return to the
// title, the Windows key, the screenshot. `scene` gives the window images
// that a change of the screen mode reloads; it may be null.
void HandleSystemKeys(Vizu_Scene* scene = nullptr);

// F2: a choice row when a choice window is open, else the text picture under
// the mouse, onto the clipboard; nothing unless "Vizu.ini" allows both.
void CopySelectedTextToClipboard();

// For tests: no key recorded, no Windows key pending.
void ResetSystemKeys();
