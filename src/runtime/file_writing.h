#pragma once
// Writing whole files the way the runtime's text files are written.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/whole_file_writer.h"

// The text with every line feed that has no carriage return before it turned
// into CR LF, so each line of a written text file ends in CR LF exactly once.
std::string ToCrLfLineEnds(std::string_view text);

// Writes the file `name` of `folder` whole (see platform::WriteWholeFile).
// A folder in the game folder held for the run is reached beneath the held
// folder, never by its path (see ReachInHeldGameFolder); Failed, with a
// reason, when it is not there. Any other folder is opened by its path.
platform::WholeFileResult WriteWholeFileInFolder(const std::filesystem::path& folder, std::string_view name,
                                                 const platform::WholeFileFiller& fill, std::string& reason,
                                                 platform::ExistingTarget existing = platform::ExistingTarget::Replace);

// The small file `name` of `folder` read whole, as
// platform::ReadSmallRegularFile reads it, the folder reached as
// WriteWholeFileInFolder reaches it.
std::optional<std::string> ReadSmallFileInFolder(const std::filesystem::path& folder, const std::string& name,
                                                 size_t limit);

// Writes `bytes` whole to `path` through WriteWholeFileInFolder: a fresh
// temporary beside it, flushed to the disk and renamed over it, so the old
// file stays whole until the new one is complete and a link at `path` or at
// any temporary name is never written through. False (the old file
// untouched, the temporary removed) when any step fails.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Writes all of `bytes` to the open file `fd`; false on any failure.
using FileChunkWriter = std::function<bool(int fd, std::string_view bytes)>;
// The same with the writing of the bytes given, so that tests can make it
// fail halfway.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, const FileChunkWriter& writeAll);
// The writing WriteFileReplacing uses: write() until every byte is out,
// retried when interrupted.
bool WriteAllToFile(int fd, std::string_view bytes);
