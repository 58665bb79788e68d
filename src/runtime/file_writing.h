#pragma once
// Writing whole files the way the runtime's text files are written.
#include <filesystem>
#include <string>
#include <string_view>

// The text with every line feed that has no carriage return before it turned
// into CR LF, so each line of a written text file ends in CR LF exactly once.
std::string ToCrLfLineEnds(std::string_view text);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so
// the old file stays whole until the new one is complete. False (and the old
// file untouched) when it cannot be written.
bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes);
