// A stretch of prepared commands that never call out of the interpreter:
// the pre-compiler's jumps and counted loop ends, and its calculations and
// one-condition branches on literals and current store cells. They run
// straight from the list in one tight loop. The line, the frame's command
// count and the store's generation stay in locals for the whole stretch (a
// store write through a cell cannot change them, and nothing else runs), and
// are published once when the stretch ends.
#include <array>
#include <vector>

#include "data/event_command_codes.h"
#include "interpreter/bound_cells.h"
#include "interpreter/fast_code_kernels.h"
#include "interpreter/vizu_interpreter.h"
#include "state/run_state.h"

namespace {

bool IsFastCalcCode(int32_t code) { return code >= FAST_CALC && code <= FAST_CALC_LAST; }
bool IsFastBranchCode(int32_t code) {
  return code >= FAST_BRANCH_NUMBER && code <= FAST_BRANCH_NUMBER + FAST_BRANCH_LAST_OPERATOR;
}

// A cell bound under the store's generation `generation`, read and written
// straight; a literal is its value.
bool IsStoreCellOf(const BoundCell& bound, uint64_t generation) {
  return bound.area == BoundCell::STORE && bound.generation == generation && bound.cell != nullptr;
}
bool IsOperandOf(const BoundCell& bound, uint64_t generation) {
  return bound.area == BoundCell::LITERAL || IsStoreCellOf(bound, generation);
}

// The interpreter state one step may change.
struct StretchState {
  int32_t& line;
  std::array<int32_t, BRANCH_STATE_COUNT>& branchStates;
  std::vector<int32_t>& loopIndents;
  std::vector<int32_t>& loopCounts;
  uint64_t generation;
};

// Runs `command` when it is one of the stretch's commands and its operands
// are current; false (with nothing done) otherwise.
[[gnu::always_inline]] inline bool Step(const EventCommand& command, StretchState& s) {
  const int32_t code = command.code();
  if (IsFastCalcCode(code)) {
    if (command.cells.size() < static_cast<size_t>(FAST_CALC_CELLS)) return false;
    const BoundCell* cells = command.cells.begin();
    if (!IsStoreCellOf(cells[0], s.generation) || !IsOperandOf(cells[1], s.generation) ||
        !IsOperandOf(cells[2], s.generation))
      return false;
    CalculateFastByCode(code, cells, ReadCurrentOperand, [](const BoundCell& cell, int32_t value) { *cell.cell = value; });
    return true;
  }
  if (IsFastBranchCode(code)) {
    if (!HasFastBranchFields(command)) return false;
    const BoundCell* cells = command.cells.begin();
    if (!IsOperandOf(cells[0], s.generation) || !IsOperandOf(cells[1], s.generation)) return false;
    if (command.indent >= 0) s.branchStates[static_cast<size_t>(command.indent)] = BRANCH_CLOSED;
    s.line = FastBranchTargetByCode(code, cells, command.jumpSlots.begin(), ReadCurrentOperand);
    return true;
  }
  switch (code) {
    case FAST_JUMP:
    case FAST_JUMP_179:
    case FAST_LOOP_END:
      if (!command.jumpSlots.empty()) s.line = command.jumpSlots[0];
      return true;
    case FAST_LOOP_END_COUNT:
      if (s.loopCounts.empty()) return true;
      if (s.loopCounts.back() > 0 && !command.jumpSlots.empty()) {
        --s.loopCounts.back();
        s.line = command.jumpSlots[0];
      } else {
        s.loopIndents.pop_back();
        s.loopCounts.pop_back();
      }
      return true;
    default: return false;
  }
}

}  // namespace

bool Vizu_Interpreter::RunWithoutCallingOut(const EventCommand& command) {
  StretchState state{line, branchStates, loopIndents, loopCounts, g_variables.Generation()};
  return Step(command, state);
}

Vizu_Interpreter::StretchEnd Vizu_Interpreter::RunStretch(const std::vector<EventCommand>& list) {
  const EventCommand* const first = list.data();
  const int32_t size = static_cast<int32_t>(list.size());
  int32_t at = line;
  int32_t counter = g_runState.commandCounter;
  StretchState state{at, branchStates, loopIndents, loopCounts, g_variables.Generation()};
  StretchEnd end = StretchEnd::OtherCommand;
  for (;;) {
    if (++counter >= COMMAND_BUDGET) {
      end = StretchEnd::Budget;
      break;
    }
    const int32_t next = at + 1;
    // The end of the list, or a jump out of it: the dispatcher's loop ends the run.
    if (next < 0 || next >= size) {
      end = StretchEnd::OutOfList;
      break;
    }
    at = next;
    if (!Step(first[next], state)) break;
  }
  line = at;
  g_runningLine = at;
  g_runState.commandCounter = counter;
  return end;
}
