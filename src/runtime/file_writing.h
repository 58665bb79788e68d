#pragma once
// Writing whole files the way the runtime's text files are written.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The text with every line feed that has no carriage return before it turned
// into CR LF, so each line of a written text file ends in CR LF exactly once.
std::string ToCrLfLineEnds(std::string_view text);

// Writes `bytes` to a new file beside `path` (its name + ".writing"),
// checking every write, flushes it to the disk, closes it, renames it over
// `path` and flushes the folder, so the old file stays whole until the new
// one is complete, even when the program is killed or the system stops
// halfway. False (the old file untouched, the temporary one removed) when
// any step fails. A temporary file left by an earlier, killed write is
// simply overwritten.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);

// Writes all of `bytes` to the open file `fd`; false on any failure.
using FileChunkWriter = std::function<bool(int fd, std::string_view bytes)>;
// The same with the writing of the bytes given, so that tests can make it
// fail halfway.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, const FileChunkWriter& writeAll);
// The writing WriteFileReplacing uses: write() until every byte is out,
// retried when interrupted.
bool WriteAllToFile(int fd, std::string_view bytes);
