#include "platform/system/program_lines.h"

namespace platform {

std::string ProgramLines(std::string_view message) {
  constexpr std::string_view kPrefix = "vizu: ";
  std::string lines;
  lines.reserve(message.size() + kPrefix.size() + 1);
  bool lineStarts = true;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
    if (lineStarts) lines += kPrefix;
    lines += message[i];
    lineStarts = message[i] == '\n';
  }
  if (lineStarts && !lines.empty()) return lines;  // it ended with a line break
  if (lineStarts) lines += kPrefix;                // an empty message: one empty line
  lines += '\n';
  return lines;
}

}  // namespace platform
