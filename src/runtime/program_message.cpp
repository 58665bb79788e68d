#include "runtime/program_message.h"

#include <iostream>
#include <string>

void PrintProgramMessage(std::string_view message) {
  std::string line = "vizu: ";
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
    line += message[i];
  }
  std::cerr << line << '\n' << std::flush;
}
