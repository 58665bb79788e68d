#pragma once
// The debug window of a test play: a second window beside the game's that
// shows the tail of the running log, with a button that saves the whole log
// to "DebugLog.txt" and opens it. The game keeps running while it is open.
// F3 opens and closes it, "Use_Debug_Window" opens it at start-up.
#include <cstdint>
#include <string_view>

#include "platform/window/viewport.h"
#include "shell/tools/log_box.h"

inline constexpr std::string_view DEBUG_LOG_FILE_NAME = "DebugLog.txt";
inline constexpr int DEBUG_WINDOW_WIDTH = 200;
inline constexpr int DEBUG_WINDOW_HEIGHT = 480;
// The "ログ保存" button, in the window's pixels.
inline constexpr platform::Rect DEBUG_WINDOW_SAVE_BUTTON = {140, 454, 58, 24};

// Where the window goes: two pixels right of the game window's right edge,
// but its left edge at most 200 pixels left of the start-up monitor's right
// edge; level with the game window's top.
platform::Point DebugWindowPlacement(int mainRight, int mainTop, int monitorRight);

// Opens the window beside the game window and empties the running log.
void OpenDebugWindow();
// Closes it; the log is kept. The system-operations command and shutdown
// call this too.
void CloseDebugWindow();
// Shows the log's tail when the window is open; clears g_debugWindowDirty.
void RefreshDebugWindow();
// Writes the whole log to "DebugLog.txt" (game code page, CR LF), opens it
// with the desktop's program for text files and reports the notice, which
// goes into the log too. A failed write shows only the write-error message;
// an open that fails (no opener, or one that ends in failure) is told in the
// log at the next frame.
void SaveDebugLog();
// Once a frame: the failed opens into the log; the window's clicks, drags, wheel steps, keys and close
// request. The log box scrolls and selects with the mouse and copies its
// selection with Ctrl+C; the save button saves on the first click, then
// gives the focus to this window and on to the game's.
void ServiceDebugWindow();

// Lines scrolled up from the log's end by the wheel (0: the end shows).
int32_t DebugWindowScroll();
// Pixels the log is scrolled to the right by the horizontal bar's arrows and
// track (long lines are not wrapped, but for the note of a failed open); a
// refresh keeps it.
int32_t DebugWindowShiftX();
// The horizontal bar along the log's bottom and the vertical one along its
// right side, in the window's pixels.
inline constexpr platform::Rect DEBUG_WINDOW_SIDEWAYS_BAR = LOG_BOX_SIDEWAYS_BAR;
inline constexpr platform::Rect DEBUG_WINDOW_VERTICAL_BAR = LOG_BOX_VERTICAL_BAR;
// The log box as it stands (its lines, scroll and selection).
const LogBox& DebugWindowLogBox();
// The width of `utf8` in the window's font (0 without a kit).
int DebugWindowTextWidth(std::string_view utf8);
// For tests: closed, nothing scrolled.
void ResetDebugWindow();
