#pragma once
// The program's own messages on the terminal.
#include <string_view>

// Writes MESSAGE on the standard error stream, "vizu: " before each of its
// lines (platform::ProgramLines). The message catalogue's CR LF line ends
// are written as plain line breaks.
void PrintProgramMessage(std::string_view message);
