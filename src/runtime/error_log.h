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
// "Vizu_ErrorLog.txt" in the game folder: the folder held for the run (see
// platform/files/held_game_folder.h), or, where none is held, the folder
// opened by its path for the line. The log is a file this run made: created
// exclusively beneath the folder's descriptor at the first line and held
// open, every line written through that descriptor. Before each line the
// name is looked at (no link followed): where it no longer names the file
// held (removed, or something put in its place) the file is let go and a
// new one made the same way. The folder's own file found at the name (a
// regular file of one name: the game's own text written there during the
// run) is kept: its text opens the new log, and the line follows it. True
// when the line went to the log held, to a new one where nothing stood at
// the name, or after the folder's own file's text; false when something
// else stood there (a link, a second name of a file elsewhere), which is
// taken off the name, never read or written through, or when the line
// could not be written. A log that cannot be made (a folder at its name)
// is said once on the error output, until the run's log is removed.
bool AppendErrorLog(std::string_view line);

enum class ErrorLogAppend { Appended, MadeAnew, Failed };
// The same append of `bytes` as they are, in the folder open as `folderFd`:
// it asks for no memory, so that a report made for want of it can be logged.
ErrorLogAppend AppendToOwnErrorLog(int folderFd, std::string_view bytes);

// Removes the error log, so that it holds the errors of one run only (once,
// at the start); the next line makes it anew.
void RemoveErrorLog();
// Closes the log held, leaving the file (for tests that end a run's log).
void LetGoErrorLog();
