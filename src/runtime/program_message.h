#pragma once
// The program's own messages on the terminal.
#include <string_view>

// Writes "vizu: MESSAGE" and a line break on the standard error stream. The
// message catalogue's CR LF line ends are written as plain line breaks.
void PrintProgramMessage(std::string_view message);
