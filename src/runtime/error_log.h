#pragma once
// The error log file of one run and the running log the debug window shows.
#include <string>
#include <string_view>

inline constexpr std::string_view ERROR_LOG_FILE_NAME = "Vizu_ErrorLog.txt";
inline constexpr std::string_view ERROR_LOG_SEPARATOR = "--------------------";

// The running log: every report and trace of the run, in the ANSI code page
// of the game's character-code type, with CR LF line ends.
extern std::string g_errorLogText;
// 1 while the debug window is open; the log's writers that do not refresh
// the window set g_debugWindowDirty, and the frame refreshes it at its end.
extern int g_debugWindowOpen;
extern int g_debugWindowDirty;

// Appends `line` and CR LF (a line feed inside it becomes CR LF too) to
// "Vizu_ErrorLog.txt" in the game folder. True when the first attempt to open
// the file succeeded; after a failed open it tries once more. Earlier lines
// are never removed.
bool AppendErrorLog(std::string_view line);

// Removes the error log, so that it holds the errors of one run only.
void RemoveErrorLog();
