/*
 * Picks one signed comparison by operator number, without any state.
 */
#include "data/condition_compare.h"

bool CompareByOperator(int32_t op, int32_t left, int32_t right) {
  switch (op) {
    case CONDITION_GREATER: return left > right;
    case CONDITION_GREATER_OR_EQUAL: return left >= right;
    case CONDITION_EQUAL: return left == right;
    case CONDITION_LESS_OR_EQUAL: return left <= right;
    case CONDITION_LESS: return left < right;
    case CONDITION_NOT_EQUAL: return left != right;
    // A right side of 0 holds for every left; 6 against 5 leaves 4 and fails.
    case CONDITION_ALL_BITS: return (left & right) == right;
    default: return false;
  }
}
