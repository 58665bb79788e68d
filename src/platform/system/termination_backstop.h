#pragma once
// The backstop behind the orderly end a termination signal asks for. The
// loops hear the signal between their steps and the program closes in
// order; but a call that never returns (an open of a file on a mount that
// stopped answering) holds the game's thread where no step is asked. Once
// a signal has been noted and the program still runs after a grace time,
// a thread of its own, which never waits on the game's thread, says on the
// error output that the game did not stop in time and ends the process by
// the signal (a shell shows 128 + its number). The one file the game's
// thread handed over last (the settings) it writes at the signal itself,
// before the grace, so that they are on disk whatever the end then waits on
// (and again at the end, should other settings have been handed over since). Nothing else is written:
// every other file of the program is written whole under a new name and
// renamed into place, so ending halfway leaves none cut.
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files/whole_file_writer.h"

namespace platform {

// The grace time of a run: the orderly end takes well under it.
inline constexpr std::chrono::milliseconds kTerminationGrace{1500};
// How long the backstop waits for a write of settings handed over after
// the signal (the one at the signal has had the whole grace) before it ends
// the program all the same (the file's folder may be on the mount that
// hangs).
inline constexpr std::chrono::milliseconds kBackstopWriteWait{300};
// How long it then has for its line and the removal of the temporaries
// (the error output may be a full pipe, the folder may hang): the program
// ends by the signal this long after the write's wait, whatever they wait
// on, sent by a timer of the kernel's.
inline constexpr std::chrono::milliseconds kBackstopLineWait{100};

// Starts the backstop's thread, which waits for the first termination
// signal noted by the handlers (InstallTerminationHandlers) and then
// `grace`. A request forgotten within the grace (ForgetTerminationRequest)
// sets it waiting again. Its write flushes through `sync` (only tests that
// hold the flush give another). Once per process; later calls do nothing.
void StartTerminationBackstop(std::chrono::milliseconds grace = kTerminationGrace, FileSync sync = SyncFileToDisk);

// The file the backstop writes before it ends the program: `bytes` at
// `path`, in place of what was handed over before. Called by the game's
// thread whenever what it would write at its orderly end changes.
void HandOverFileForBackstop(const std::filesystem::path& path, std::string bytes);
// Nothing to write (a new run, a game that has not started).
void ForgetFileForBackstop();
// Waits until the backstop's write begun at a signal has ended, so that the
// orderly end that follows a signal leaves none of its temporaries; at once
// when none is under way. A write that never returns holds the caller until
// the backstop ends the program.
void AwaitBackstopWrite();

}  // namespace platform
