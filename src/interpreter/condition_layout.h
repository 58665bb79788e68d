#pragma once
// How the branch commands lay out their conditions.
//
// Number branch (111): argument 1 bits 0..3 the count n; condition i is
// arguments 2 + 3i (left address), 3 + 3i (right side) and 4 + 3i
// (operator word: bits 0..3 the operator, 0x10 the right side is a literal
// whatever its size).
//
// String branch (112): argument 1 bits 0..3 the count n; argument 2 + i is
// condition i's word (bits 0..23 the left address, bits 24..27 non-zero the
// right side is a variable, bits 28..31 the operator); argument 2 + n + i
// its right address, or string i its right text.
#include <cstdint>

enum NumberConditionOperator : int32_t {
  COMPARE_GREATER = 0,
  COMPARE_GREATER_EQUAL = 1,
  COMPARE_EQUAL = 2,
  COMPARE_LESS_EQUAL = 3,
  COMPARE_LESS = 4,
  COMPARE_NOT_EQUAL = 5,
  COMPARE_BITS = 6,
};

enum StringConditionOperator : int32_t {
  TEXT_EQUAL = 0,
  TEXT_NOT_EQUAL = 1,
  TEXT_CONTAINS = 2,
  TEXT_BEGINS_WITH = 3,
};

inline constexpr int32_t CONDITION_COUNT_MASK = 15;
inline constexpr int32_t CONDITION_RIGHT_LITERAL = 0x10;
inline constexpr int32_t CONDITION_OPERATOR_MASK = 15;
inline constexpr int32_t STRING_CONDITION_LEFT_MASK = 0xFFFFFF;
inline constexpr int32_t STRING_CONDITION_RIGHT_VARIABLE_SHIFT = 24;
inline constexpr int32_t STRING_CONDITION_OPERATOR_SHIFT = 28;

// The jump list of a prepared number branch: slot 0 marks it prepared (1),
// slot 1 the count, slots 2..5 the operators, slots 6..9 the lines of the
// case markers, slot 10 the line of the else marker or branch end.
inline constexpr int32_t PREPARED_BRANCH_SLOTS = 12;
inline constexpr int32_t PREPARED_BRANCH_MAX_CONDITIONS = 4;
inline constexpr int32_t PREPARED_BRANCH_OPERATORS = 2;
inline constexpr int32_t PREPARED_BRANCH_CASES = 6;
inline constexpr int32_t PREPARED_BRANCH_ELSE = 10;
// The jump list of a case marker after a prepared branch: [2, branch end].
inline constexpr int32_t CASE_TO_BRANCH_END = 2;

// Whether `left` op `right` holds; operators 7 to 15 never hold.
inline bool CompareNumbers(int32_t op, int32_t left, int32_t right) {
  switch (op) {
    case COMPARE_GREATER: return left > right;
    case COMPARE_GREATER_EQUAL: return left >= right;
    case COMPARE_EQUAL: return left == right;
    case COMPARE_LESS_EQUAL: return left <= right;
    case COMPARE_LESS: return left < right;
    case COMPARE_NOT_EQUAL: return left != right;
    case COMPARE_BITS: return (left & right) == right;
    default: return false;
  }
}
