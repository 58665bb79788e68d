#pragma once
// How the variable operation command (121) lays out its arguments: argument
// 1 the left side, 2 and 3 the right sides, 4 the flags word, 5 the range
// count or (with the variable-database left side) 5 to 7 type, data, item.
#include <cstdint>

#include "data/event_command.h"

// The left side that stands for the variable-database cell of arguments 5..7.
inline constexpr int32_t VARIABLE_DB_LEFT_SIDE = 1'100'000'000;
// Addresses below this are literals.
inline constexpr int32_t VARIABLE_ADDRESS_FIRST = 1'000'000;

// The flags word.
inline constexpr int32_t VARIABLE_FLAG_LIMIT = 0x1;
inline constexpr int32_t VARIABLE_FLAG_REAL = 0x2;
inline constexpr int32_t VARIABLE_FLAG_CONSTANT_1 = 0x4;
inline constexpr int32_t VARIABLE_FLAG_CONSTANT_2 = 0x8;
inline constexpr int32_t VARIABLE_FLAG_LEFT_INDIRECT = 0x10;
inline constexpr int32_t VARIABLE_FLAG_INDIRECT_1 = 0x20;
inline constexpr int32_t VARIABLE_FLAG_INDIRECT_2 = 0x40;
// Read by nothing but the pre-compiler, which leaves such a command alone.
inline constexpr int32_t VARIABLE_FLAG_UNPREPARED = 0x80;
inline constexpr int32_t VARIABLE_ASSIGN_SHIFT = 8;
inline constexpr int32_t VARIABLE_CALC_SHIFT = 12;
inline constexpr int32_t VARIABLE_FLAG_RANGE = 0x10000;

// The first jump slot of a prepared 121: form 1 binds the target and both
// right sides, form 2 the target and right side 1 (right side 2 is 0 under
// + or -); any other value runs the general path.
inline constexpr int32_t PREPARED_FORM_TWO_SIDES = 1;
inline constexpr int32_t PREPARED_FORM_ONE_SIDE = 2;
inline constexpr int32_t PREPARED_VARIABLE_SLOTS = 8;

struct VariableOperation {
  int32_t left = 0;
  int32_t count = 0;  // further variables of a range
  int32_t assign = 0;
  int32_t calc = 0;
  bool limit = false, realMode = false, constant1 = false, constant2 = false;
  bool leftIndirect = false, indirect1 = false, indirect2 = false;
};

inline VariableOperation DecodeVariableOperation(const EventCommand& command) {
  const auto argument = [&](size_t i) { return i < command.arguments.size() ? command.arguments[i] : 0; };
  const int32_t flags = argument(4);
  VariableOperation op;
  op.left = argument(1);
  op.count = (flags & VARIABLE_FLAG_RANGE) && argument(5) > 0 ? argument(5) : 0;
  op.assign = (flags >> VARIABLE_ASSIGN_SHIFT) & 15;
  op.calc = (flags >> VARIABLE_CALC_SHIFT) & 15;
  op.limit = flags & VARIABLE_FLAG_LIMIT;
  op.realMode = flags & VARIABLE_FLAG_REAL;
  op.constant1 = flags & VARIABLE_FLAG_CONSTANT_1;
  op.constant2 = flags & VARIABLE_FLAG_CONSTANT_2;
  op.leftIndirect = flags & VARIABLE_FLAG_LEFT_INDIRECT;
  op.indirect1 = flags & VARIABLE_FLAG_INDIRECT_1;
  op.indirect2 = flags & VARIABLE_FLAG_INDIRECT_2;
  return op;
}
