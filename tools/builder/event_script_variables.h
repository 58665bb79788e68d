#pragma once
// Layouts of the variable operation (121) and the branch commands (111,
// 112) for the event-script builder: free functions that append them to an
// EventScript.
#include <cstdint>
#include <string>
#include <vector>

#include "event_script.h"

// The flags word of 121: assignment kind (bits 8..11), calculation kind
// (bits 12..15) and further flag bits (limit 0x1, real mode 0x2, constants
// 0x4 and 0x8, indirections 0x10, 0x20, 0x40, range 0x10000).
int32_t VariableFlags(int32_t assignKind, int32_t calcKind, int32_t bits = 0);

// target (assign) right1 (calc) right2.
EventScript& SetVariable(EventScript& script, int32_t target, int32_t right1, int32_t right2, int32_t flags);
// The same over `target` and the `further` variables after it.
EventScript& SetVariableRange(EventScript& script, int32_t target, int32_t further, int32_t right1, int32_t right2,
                              int32_t flags);
// The variable-database cell (type, data, item), each a literal or a
// variable address.
EventScript& SetVariableDbCell(EventScript& script, int32_t type, int32_t data, int32_t item, int32_t right1,
                               int32_t right2, int32_t flags);

// One number condition: left address, right side, operator (0 >, 1 >=, 2 =,
// 3 <=, 4 <, 5 !=, 6 bits); `literal` marks a right side of 1,000,000 or
// more as a number.
struct NumberCondition {
  int32_t left = 0;
  int32_t right = 0;
  int32_t op = 0;
  bool literal = false;
};

// Opens a number branch; its cases follow with CaseOf / ElseCase and it
// closes with BranchEnd.
EventScript& BranchNumber(EventScript& script, const std::vector<NumberCondition>& conditions);

// One text condition: left string address, operator (0 equal, 1 not equal,
// 2 contains, 3 begins with), and either a right text or a right string
// address.
struct StringCondition {
  int32_t left = 0;
  int32_t op = 0;
  std::string rightText;
  int32_t rightVariable = 0;  // 0: the text
};
EventScript& BranchString(EventScript& script, const std::vector<StringCondition>& conditions);

// The case of condition `number` (1 on) and the else case of a condition
// branch.
EventScript& CaseOf(EventScript& script, int32_t number);
EventScript& ElseCase(EventScript& script);
