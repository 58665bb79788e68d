#pragma once
// Writing a text file that the player asked for, with a message when it fails.
#include <string_view>

// Writes `text` (up to its first NUL byte) to `path` (relative names from the
// game folder) with CR LF line ends. On failure shows the write-error message
// box naming the path and returns false.
bool WriteTextFile(std::string_view text, std::string_view path);
