#pragma once
// How the demo gets from its title menu into play, for whole runs that drive
// it with an input script (the e2e scripts read the same from
// tests/e2e/lib/demo_start.sh). Frames are the game's frames, the one count
// of the input script, the screenshots and the trace.
#include <string>

namespace game_testing {

// The frame at which the scripts pick a row of the title menu.
inline constexpr int DEMO_MENU_FRAME = 13;
// The first frame at which the hero takes keys after "New game".
inline constexpr int DEMO_PLAY_FRAME = 48;

// The script frame `n` frames after play starts.
constexpr int DemoAt(int n) { return DEMO_PLAY_FRAME + n; }

// The input-script line that picks "New game", the menu's first row.
inline std::string DemoNewGameKeys() { return std::to_string(DEMO_MENU_FRAME) + " key press Z\n"; }

}  // namespace game_testing
