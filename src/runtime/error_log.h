#pragma once
// The error log file of one run and the running log the debug window shows.
#include <functional>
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
// opened by its path for the line. The log is held open and every line is
// written through that descriptor, appended at the file's end, so a line
// costs its own bytes whatever the file holds. Before each line the name is
// looked at (no link followed); where it no longer names the file held, the
// file is let go and what stands at the name is taken instead: the folder's
// own file (a regular file of one name, such as the game's own text written
// there during the run) is opened for appending, checked through its
// descriptor, and the line follows its text, which is never copied, moved
// or cut; nothing there gives a log created exclusively beneath the folder's
// descriptor. True when the line went to the log held, to the folder's own
// file, or to a new log where nothing stood at the name; false when
// something else stood there (a link, a second name of a file elsewhere, a
// FIFO, a socket, a device), which is taken off the name, never opened,
// read or written through, and the log made anew, or when the line could
// not be written. A log that cannot be had (a folder at its name, a file of
// the game's that cannot be written, a full disk) is said once on the error
// output, and the same thing at the name is not tried again; a try that
// failed only because a process beside the game changed the name meanwhile
// is no such loss. A line cut short by a full disk is ended before the next
// one, which begins a line of its own.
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
// Runs `hook` after each look at the log's name, before what stands there
// is opened or taken off (for tests that put something else there in
// between); an empty hook runs nothing. The hook may not write to the log.
void SetErrorLogLookHook(std::function<void()> hook);
