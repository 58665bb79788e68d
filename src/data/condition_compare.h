#pragma once
// The comparison operators of page conditions and common-event start
// conditions (the high four bits of their operator bytes).
#include <cstdint>

enum ConditionOperator : int32_t {
  CONDITION_GREATER = 0,
  CONDITION_GREATER_OR_EQUAL = 1,
  CONDITION_EQUAL = 2,
  CONDITION_LESS_OR_EQUAL = 3,
  CONDITION_LESS = 4,
  CONDITION_NOT_EQUAL = 5,
  CONDITION_ALL_BITS = 6,  // every bit of the right side is set in the left
};

// Whether `left op right` holds; operators 7 and above never hold.
bool CompareByOperator(int32_t op, int32_t left, int32_t right);
