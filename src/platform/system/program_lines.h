#pragma once
// The program's own lines on the error output: each one says whose it is.
#include <string>
#include <string_view>

namespace platform {

// `message` as lines of the error output: every line begins "vizu: " and
// ends with a line break. A line ends at LF or CR LF; a line break that ends
// the message starts no line of its own.
std::string ProgramLines(std::string_view message);

}  // namespace platform
