#pragma once
// Bytes the program would keep in a temporary file for a while (the decoded
// bytes of a compressed archived file) that found no room in the temporary
// folder: the program goes on without that file (slower, never wrong), and
// the first such folder of the run waits here for whoever writes the
// game's error log to say so, once.
#include <filesystem>
#include <optional>

namespace platform {

// Notes that `folder` had no room (or too little free space to leave) for a
// temporary file; only the first note of the run is kept.
void NoteNoRoomForTemporaryFile(const std::filesystem::path& folder);

// The folder noted, once: later calls give nothing.
std::optional<std::filesystem::path> TakeNoRoomForTemporaryFile();

// Forgets every note, taken or not (for tests).
void ForgetNoRoomNotes();

}  // namespace platform
