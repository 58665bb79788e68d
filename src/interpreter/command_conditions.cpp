// The branch commands: number conditions (111) and text conditions (112).
// The first condition that holds sets the branch state of the command's
// indent to its number (1 on); none gives 0. A prepared number branch jumps
// straight to the body of the case that holds.
#include <algorithm>
#include <string>

#include "data/event_command_codes.h"
#include "interpreter/bound_cells.h"
#include "interpreter/condition_layout.h"
#include "interpreter/fast_code_kernels.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/text_tokens.h"
#include "text/escape_expansion.h"

namespace {

// An index past the end reads as 0, so a record whose condition count exceeds its arguments is
// still evaluated, with zero operands and operator words.
int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// An operator outside these four makes the condition fail, so the caller goes on to the next one.
bool CompareTexts(int32_t op, const std::string& left, const std::string& right) {
  switch (op) {
    case TEXT_EQUAL: return left == right;
    case TEXT_NOT_EQUAL: return left != right;
    case TEXT_CONTAINS: return FindInEncodedText(left, right, 0) >= 0;
    case TEXT_BEGINS_WITH: return FindInEncodedText(left, right, 0) == 0;
    default: return false;
  }
}

}  // namespace

// An indent outside the state array is ignored, and the branch result is then not recorded.
void Vizu_Interpreter::SetBranchState(int32_t indent, int32_t state) {
  if (indent >= 0 && indent < BRANCH_STATE_COUNT) branchStates[static_cast<size_t>(indent)] = state;
}

uint8_t Vizu_Interpreter::CommandConditionNumber() {
  const EventCommand& command = *currentCommand();
  if (!command.jumpSlots.empty() && command.jumpSlots[0] == 1) {
    RunPreparedBranch(command);
    return 1;
  }
  const int32_t n = Argument(command, 1) & CONDITION_COUNT_MASK;
  int32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Conditions are triples from argument 2 on: left, right, operator word. For i = 1 the base is
    // 5, so left is argument 5, right 6 and the word 7.
    const size_t base = 2 + 3 * static_cast<size_t>(i);
    const int32_t left = GetValue(Argument(command, base));
    const int32_t word = Argument(command, base + 2);
    const int32_t right = (word & CONDITION_RIGHT_LITERAL) ? Argument(command, base + 1) : GetValue(Argument(command, base + 1));
    if (CompareNumbers(word & CONDITION_OPERATOR_MASK, left, right)) {
      result = i + 1;
      break;
    }
  }
  SetBranchState(command.indent, result);
  return 1;
}

// Leaves the branch closed and moves the line itself. With too few slots the line stays where it
// was.
void Vizu_Interpreter::RunPreparedBranch(const EventCommand& command) {
  SetBranchState(command.indent, BRANCH_CLOSED);
  const SparseList<int32_t>& slots = command.jumpSlots;
  if (slots.size() < static_cast<size_t>(PREPARED_BRANCH_SLOTS)) return;
  const int32_t n = std::min(slots[1], PREPARED_BRANCH_MAX_CONDITIONS);
  // Condition i uses cells 2i and 2i + 1, so i = 1 needs four cells. If the cells run out early,
  // the loop ends and the else slot is taken.
  for (int32_t i = 0; i < n && command.cells.size() >= 2 * static_cast<size_t>(i) + 2; ++i) {
    const int32_t left = ReadBound(command.cells[2 * static_cast<size_t>(i)], *this);
    const int32_t right = ReadBound(command.cells[2 * static_cast<size_t>(i) + 1], *this);
    if (CompareNumbers(slots[static_cast<size_t>(PREPARED_BRANCH_OPERATORS + i)], left, right)) {
      line = slots[static_cast<size_t>(PREPARED_BRANCH_CASES + i)];
      return;
    }
  }
  line = slots[PREPARED_BRANCH_ELSE];
}


// Picks its target with the same kernel as Step in command_stretch.cpp, but does not require the
// operands to be literals or current store cells.
void Vizu_Interpreter::RunFastBranch(const EventCommand& command) {
  SetBranchState(command.indent, BRANCH_CLOSED);
  if (!HasFastBranchFields(command)) return;
  // RunStretch continues at line + 1, so a target is the index just before the next command to
  // run.
  line = FastBranchTargetByCode(command.code(), command.cells.begin(), command.jumpSlots.begin(),
                                [this](const BoundCell& cell) { return ReadBound(cell, *this); });
}

// All n operator words come first, then the n right-hand ids: with n = 2, words are arguments 2
// and 3, ids 4 and 5.
uint8_t Vizu_Interpreter::CommandConditionString() {
  const EventCommand& command = *currentCommand();
  const int32_t n = Argument(command, 1) & CONDITION_COUNT_MASK;
  int32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t word = Argument(command, 2 + static_cast<size_t>(i));
    const std::string left = GetStringValue(word & STRING_CONDITION_LEFT_MASK);
    std::string right;
    // A nonzero field takes the right side from a string variable. Otherwise it is the command's
    // own string i, or empty when that is missing.
    if ((word >> STRING_CONDITION_RIGHT_VARIABLE_SHIFT) & 15)
      right = GetStringValue(Argument(command, 2 + static_cast<size_t>(n + i)));
    else if (static_cast<size_t>(i) < command.strings.size())
      right = command.strings[static_cast<size_t>(i)];
    // Only the right side is expanded here, whichever source it came from; the left is compared as
    // GetStringValue returned it.
    right = ExpandEscapeCodes(right, eventId, commonEventNumber, mapNumber);
    if (CompareTexts((word >> STRING_CONDITION_OPERATOR_SHIFT) & 15, left, right)) {
      result = i + 1;
      break;
    }
  }
  SetBranchState(command.indent, result);
  return 1;
}
