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
// "Vizu_ErrorLog.txt" in the game folder, opened through the folder's handle
// and only when it is the folder's own file (one regular file with that one
// name). True when the log was there and appended to; otherwise whatever
// stands at the name (a link, a second name of a file elsewhere) is taken
// off it, never written through, and the log is made anew. Earlier lines of
// the log itself are never removed.
bool AppendErrorLog(std::string_view line);

enum class ErrorLogAppend { Appended, MadeAnew, Failed };
// The same append of `bytes` as they are, in the folder open as `folderFd`:
// it asks for no memory, so that a report made for want of it can be logged.
ErrorLogAppend AppendToOwnErrorLog(int folderFd, std::string_view bytes);

// Removes the error log, so that it holds the errors of one run only.
void RemoveErrorLog();
