#pragma once
// Reading a command record's operands safely: records come from data files,
// so a missing argument reads as 0 and a missing string as "", and
// arithmetic on operand values is done in 64 bits and saturated back.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "data/event_command.h"
#include "runtime/saturate.h"

inline int32_t ArgumentOr0(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

inline const std::string& StringOrEmpty(const EventCommand& command, size_t index) {
  static const std::string empty;
  return index < command.strings.size() ? command.strings[index] : empty;
}

