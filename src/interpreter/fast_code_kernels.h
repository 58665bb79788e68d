#pragma once
// The arithmetic and the comparison of the pre-compiler's fast calculation
// and one-condition branch codes, with the kinds that the code fixes
// unfolded at compile time. The general fast path (operands read through the
// interpreter) and the straight run of a stretch (operands read from current
// cells) share them.
#include <cstdint>
#include <optional>

#include "data/event_command.h"
#include "data/event_command_codes.h"
#include "interpreter/condition_layout.h"
#include "interpreter/variable_arithmetic.h"

inline constexpr int32_t FAST_CALC_CELLS = 3;

// One fast calculation: the same OperatePrepared as the prepared form.
template <int32_t CODE, typename Read, typename Write>
void CalculateFast(const BoundCell* cells, Read read, Write write) {
  constexpr int32_t assign = (CODE - FAST_CALC) / 10, calc = (CODE - FAST_CALC) % 10;
  const int32_t x = read(cells[0]);
  const int32_t a = read(cells[1]);
  const int32_t b = read(cells[2]);
  if (const std::optional<int32_t> value = OperatePrepared(assign, calc, x, a, b)) write(cells[0], *value);
}

template <typename Read, typename Write>
void CalculateFastByCode(int32_t code, const BoundCell* cells, Read read, Write write) {
  switch (code) {
    case FAST_CALC + 0: return CalculateFast<FAST_CALC + 0>(cells, read, write);
    case FAST_CALC + 1: return CalculateFast<FAST_CALC + 1>(cells, read, write);
    case FAST_CALC + 2: return CalculateFast<FAST_CALC + 2>(cells, read, write);
    case FAST_CALC + 10: return CalculateFast<FAST_CALC + 10>(cells, read, write);
    case FAST_CALC + 11: return CalculateFast<FAST_CALC + 11>(cells, read, write);
    case FAST_CALC + 12: return CalculateFast<FAST_CALC + 12>(cells, read, write);
    case FAST_CALC + 20: return CalculateFast<FAST_CALC + 20>(cells, read, write);
    case FAST_CALC + 21: return CalculateFast<FAST_CALC + 21>(cells, read, write);
    case FAST_CALC + 22: return CalculateFast<FAST_CALC + 22>(cells, read, write);
    case FAST_CALC + 30: return CalculateFast<FAST_CALC + 30>(cells, read, write);
    case FAST_CALC + 31: return CalculateFast<FAST_CALC + 31>(cells, read, write);
    case FAST_CALC + 32: return CalculateFast<FAST_CALC + 32>(cells, read, write);
    case FAST_CALC + 40: return CalculateFast<FAST_CALC + 40>(cells, read, write);
    case FAST_CALC + 41: return CalculateFast<FAST_CALC + 41>(cells, read, write);
    default: return;  // 210042 (the division by a product) and codes no preparation makes
  }
}

// The one-condition branch whose operator the code fixes (the same
// CompareNumbers): the line before the case that runs.
template <int32_t OPERATOR, typename Read>
int32_t FastBranchTarget(const BoundCell* cells, const int32_t* slots, Read read) {
  const int32_t left = read(cells[0]);
  const int32_t right = read(cells[1]);
  return CompareNumbers(OPERATOR, left, right) ? slots[PREPARED_BRANCH_CASES] : slots[PREPARED_BRANCH_ELSE];
}

template <typename Read>
int32_t FastBranchTargetByCode(int32_t code, const BoundCell* cells, const int32_t* slots, Read read) {
  switch (code - FAST_BRANCH_NUMBER) {
    case COMPARE_GREATER: return FastBranchTarget<COMPARE_GREATER>(cells, slots, read);
    case COMPARE_GREATER_EQUAL: return FastBranchTarget<COMPARE_GREATER_EQUAL>(cells, slots, read);
    case COMPARE_EQUAL: return FastBranchTarget<COMPARE_EQUAL>(cells, slots, read);
    case COMPARE_LESS_EQUAL: return FastBranchTarget<COMPARE_LESS_EQUAL>(cells, slots, read);
    case COMPARE_LESS: return FastBranchTarget<COMPARE_LESS>(cells, slots, read);
    case COMPARE_NOT_EQUAL: return FastBranchTarget<COMPARE_NOT_EQUAL>(cells, slots, read);
    case COMPARE_BITS: return FastBranchTarget<COMPARE_BITS>(cells, slots, read);
    default: return slots[PREPARED_BRANCH_ELSE];  // an operator that never holds
  }
}

inline bool HasFastBranchFields(const EventCommand& command) {
  return command.cells.size() >= 2 && command.jumpSlots.size() >= static_cast<size_t>(PREPARED_BRANCH_SLOTS);
}
