#pragma once
// Reading whole a small file that the program keeps for itself beside the
// game (its settings file, its per-installation file): only a regular file
// standing at the name itself is read. A link at the name is not followed,
// a named pipe or a device never blocks the read, and a file larger than
// the caller's limit is not read at all; each of these reads as no file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/file_stream.h"

namespace platform {

// The bytes of `file`; nullopt when it is missing, a link, not a regular
// file, larger than `limit` bytes, or cannot be read.
std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& file, size_t limit);
// The same for the file `name` (one name, no folder) of the open folder
// `folderFd`.
std::optional<std::string> ReadSmallRegularFileIn(int folderFd, const std::string& name, size_t limit);
// The same, with the identity of the file read in `identity`, for a caller
// that later acts on the name only while it still names that file.
std::optional<std::string> ReadSmallRegularFileIn(int folderFd, const std::string& name, size_t limit,
                                                  FileIdentity& identity);

}  // namespace platform
