#pragma once
// Process-wide values that start-up settles once: the command line, the
// test-play switch, the language name of the system, the screen geometry and
// the frame multiplier, and the kit resources that shutdown lets go again.
// None of them is saved; ResetStartupGlobals puts them back for tests.
#include <cstdint>
#include <string>
#include <vector>

struct MonitorRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const MonitorRect&) const = default;
};

extern std::string g_commandLine;          // the game's tokens as the program received them
extern int32_t g_testPlay;                 // 1 with "Test_Of_Main"
extern std::string g_systemLanguageName;   // the system locale's English language name
extern int32_t g_testPlayFlags;            // bit 0: "Vizu_PosErrorStop.txt" exists in a test play
extern int32_t g_screenWidth;              // game screen in pixels, after scaling
extern int32_t g_screenHeight;
extern int32_t g_screenScale;              // 2 for a 320 x 240 game
extern int32_t g_tileSize;                 // 48, 40, 32 or 16
extern int32_t g_frameMultiplier;          // 1/60-second periods in one game frame
extern int32_t g_drawMode;                 // copy of basic-settings byte [18]
extern int32_t g_runInBackground;          // copy of basic-settings byte [19]
extern int32_t g_windowMaximized;          // kept from the window's notices
extern MonitorRect g_cursorMonitorRect;    // the monitor under the mouse at start-up
extern std::vector<std::string> g_addedFontFiles;     // private fonts registered for the process
extern std::vector<std::string> g_preloadedArchives;  // archives held in memory
// Set by a load command that succeeded: the rest of the frame stands still.
extern uint8_t g_stopFrame;
// Why the game last went back to its title (system value 120): 0 none, 1
// the reset key, 2 the interpreter's return-to-title command.
extern int32_t g_returnToTitleCause;

inline constexpr int32_t TEST_PLAY_FLAG_NO_POSITION_WARNINGS = 1;

void ResetStartupGlobals();
