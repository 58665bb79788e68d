#pragma once
// "Vizu.ini" in the program folder: the player's settings, one key a line in
// the section "[DEFAULT]". Read once at start-up; written during start-up
// (the start mark), at shutdown and on the game's request.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view VIZU_INI_FILE_NAME = "Vizu.ini";
// The largest file read. A larger one is no settings file the runtime wrote
// (it writes well under a kilobyte) nor one a player edited by hand: it is
// not read, and every setting takes its default as for a missing file.
inline constexpr size_t VIZU_INI_SIZE_LIMIT = 1 << 20;

// The whole file as a format; it is also the catalogue's key for the
// language's version of it (whose comment after SEandBGM is translated).
inline constexpr std::string_view VIZU_INI_TEMPLATE =
    "[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ "
    "3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\nProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
    "Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\nSelectedText_to_ClipBoard_F2=%d\n";

// Settings read straight into globals (the first five go to ReadVizuIni's
// out-parameters; start-up passes these globals for the four of them).
extern int32_t g_softModeFlag;               // 1: software drawing
extern int32_t g_windowModeFlag;             // 1 window, 0 full screen, -1 full screen at desktop resolution
extern int32_t g_seAndBgm;                   // 0 silent, 1 sound effects, 2 music, 3 both
extern int32_t g_frameSkip;                  // 0, 1 or 2
extern std::string g_proxy;                  // proxy host of the download command
extern std::string g_proxyPort;              // its port
extern int32_t g_screenShotFlag;             // the screenshot key is allowed
extern int32_t g_f12Reset;                   // F12 returns to the title
extern int32_t g_displayNumber;              // 0 the monitor under the mouse; n: display n - 1
extern int32_t g_oldDirectXUse;              // 1: the older drawing interface
extern int32_t g_clipBoardUse;               // the clipboard may be used
extern int32_t g_mainTextToClipBoard;        // message texts go to the clipboard
extern int32_t g_selectedTextToClipBoardF2;  // F2 copies the selected text
// The window's client size in game pixels that the game set (system values
// 71 and 72); 0 while it set none. Written after the template's lines only
// once the game set one, read back at start-up and given to the window.
extern int32_t g_clientWidth;
extern int32_t g_clientHeight;

// Puts every setting global back to its default.
void ResetVizuIniSettings();

// Reads the file (a missing one gives every default; so does anything at
// the name but a regular file within the size limit: a link, a pipe, a
// folder). The start mark and the
// first four settings go to the out-parameters, the others to their globals.
// Returns 1.
int ReadVizuIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& seAndBgm, int32_t& frameSkip);

// Writes the whole file with the start mark `start` and FrameSkip
// `frameSkip`, every other value from its global, each line ending in CR LF.
// On failure shows the write-error message box and returns false; the box
// is shown once a start (start-up writes the file twice and shutdown once),
// the failures after it are only returned.
bool WriteVizuIni(int32_t start, int32_t frameSkip);

// Hands the file the orderly end would write (no start mark, FrameSkip
// `frameSkip`) over to the termination backstop, which writes it should
// the game's thread not end in time after a termination signal. The game's
// thread calls it whenever a setting may have changed.
void HandOverVizuIniAtEnd(int32_t frameSkip);

// A new start: the next failed write shows its box again.
void ResetVizuIniWriteWarning();
