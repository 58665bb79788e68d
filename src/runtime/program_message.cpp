/*
 * Writes the prefixed lines and flushes them at once.
 */
#include "runtime/program_message.h"

#include <iostream>

#include "platform/system/program_lines.h"

void PrintProgramMessage(std::string_view message) { std::cerr << platform::ProgramLines(message) << std::flush; }
