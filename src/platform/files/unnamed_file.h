#pragma once
// A file with no name, for bytes too many to hold in memory that are kept
// while the program needs them (the decoded bytes of a compressed archived
// file): it is made unnamed in a folder (O_TMPFILE), or, where the folder's
// file system cannot, created under a fresh name that no one else holds and
// unlinked at once, so that nothing of it stays on disk once its last
// descriptor is closed, however the program ends.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/owned_descriptor.h"

namespace platform {

// The system's temporary folder: TMPDIR when it names an absolute path,
// else /tmp.
std::filesystem::path SystemTemporaryFolder();

// The folders a temporary file is tried in, in order: TMPDIR when it names
// an absolute path, then /tmp (where TMPDIR names a folder that is missing,
// full or not writable).
std::vector<std::filesystem::path> TemporaryFolders();

// How the file is made: unnamed where the file system can, else named and
// unlinked; or named and unlinked alone (for tests of that way).
enum class UnnamedFileWay { Unnamed, NamedThenUnlinked };

// A file open for reading and writing that no name leads to; nothing, with
// the system's reason in `error`, when none can be made in `folder` (no such
// folder, no room, no right to write there).
std::optional<OwnedDescriptor> CreateUnnamedFile(const std::filesystem::path& folder, std::string& error,
                                                 UnnamedFileWay way = UnnamedFileWay::Unnamed);

}  // namespace platform
