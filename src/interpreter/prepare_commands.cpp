// Pass D of the pre-compiler: each command on its own. Debug texts outside a
// test play, label jumps, case markers, number branches, variable
// operations and database commands.
#include <string>

#include "data/event_command_codes.h"
#include "interpreter/bound_cells.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/condition_layout.h"
#include "interpreter/label_scan.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/variable_operation_layout.h"

namespace {

constexpr int32_t LITERAL_LIMIT = 1'000'000;
constexpr int32_t DATABASE_ADDRESS_FIRST = 1'000'000'000;
constexpr int32_t BRANCH_LEFT_LIMIT = 1'100'000'000;
constexpr int32_t NOT_PREPARED_121_FLAGS = 0xFF | VARIABLE_FLAG_RANGE;
constexpr int32_t LOOP_POP = -1;

int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// FAST_CASE counts as well, so the markers of a list that was prepared before are still recognised
// when it is prepared again.
bool IsCaseMarker(int32_t code) { return code == CMD_CASE || code == CMD_CASE_ELSE || code == FAST_CASE; }

// The line of the next command after `line` with the same indent, or -1.
int32_t NextSameIndent(const std::vector<EventCommand>& list, size_t line) {
  for (size_t i = line + 1; i < list.size(); ++i)
    if (list[i].indent == list[line].indent) return static_cast<int32_t>(i);
  return -1;
}

// Leaves the command code alone; callers put the general code back themselves before they call
// this.
void Unprepare(EventCommand& command) {
  command.jumpSlots.clear();
  command.cells.clear();
}

// Case markers that a prepared branch aimed at its end go back to their own
// jump, for a branch that is not prepared (any more).
void RestoreCaseMarkers(std::vector<EventCommand>& list, size_t line) {
  const int32_t indent = list[line].indent;
  for (size_t i = line + 1; i < list.size(); ++i) {
    EventCommand& marker = list[i];
    // Lines at other indents, such as the bodies of the cases, are passed over. The first line at
    // the branch's own indent that is not a case marker ends the walk.
    if (marker.indent != indent) continue;
    if (!IsCaseMarker(marker.code())) break;
    if (!marker.jumpSlots.empty() && marker.jumpSlots[0] == CASE_TO_BRANCH_END) {
      const int32_t next = NextSameIndent(list, i);
      if (next < 0) marker.jumpSlots.clear();
      else marker.jumpSlots = SparseList<int32_t>({1, next});
    }
  }
}

void PrepareCaseMarker(std::vector<EventCommand>& list, size_t line) {
  EventCommand& command = list[line];
  // A marker that its branch has already aimed at the end keeps that jump; the branch stands
  // earlier in the list and has had its turn.
  if (!command.jumpSlots.empty()) return;
  const int32_t next = NextSameIndent(list, line);
  if (next < 0) return;
  command.jumpSlots = SparseList<int32_t>({1, next});
  if (command.code() == CMD_CASE_ELSE) command.SetCode(FAST_CASE);
}

}  // namespace

// Rebuilds the prepared form from the arguments, starting from the general code, so it can run
// again on a branch that is already fast. The cells hold a left and right side per condition; the
// slots hold the prepared mark, the condition count, the operators, the case lines and the else
// line.
void PrepareNumberBranch(std::vector<EventCommand>& list, size_t line, int32_t commonEventNumber) {
  EventCommand& command = list[line];
  command.SetCode(CMD_BRANCH_NUMBER);
  Unprepare(command);
  // Drops half-filled cells and also undoes markers that an earlier preparation aimed at the
  // branch end, since the general path needs their own jumps.
  const auto refuse = [&] {
    Unprepare(command);
    RestoreCaseMarkers(list, line);
  };
  const int32_t n = Argument(command, 1) & CONDITION_COUNT_MASK;
  if (n > PREPARED_BRANCH_MAX_CONDITIONS) return refuse();
  std::vector<int32_t> slots(PREPARED_BRANCH_SLOTS, 0);
  slots[1] = n;
  command.cells.reserve(2 * static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // A condition takes three arguments, the first at index 2: for i = 1 the base is 5, so left is
    // argument 5, right is 6 and the operator word is 7.
    const size_t base = 2 + 3 * static_cast<size_t>(i);
    const int32_t left = Argument(command, base), right = Argument(command, base + 1), word = Argument(command, base + 2);
    if (left >= BRANCH_LEFT_LIMIT) return refuse();
    const std::optional<BoundCell> leftCell = BindNumberCell(left, commonEventNumber);
    const std::optional<BoundCell> rightCell =
        (word & CONDITION_RIGHT_LITERAL) || right < LITERAL_LIMIT ? BindLiteral(right) : BindNumberCell(right, commonEventNumber);
    if (!leftCell || !rightCell) return refuse();
    command.cells.push_back(*leftCell);
    command.cells.push_back(*rightCell);
    slots[static_cast<size_t>(PREPARED_BRANCH_OPERATORS + i)] = word & CONDITION_OPERATOR_MASK;
  }
  // The case markers of the branch, up to its end.
  std::vector<size_t> markers;
  int32_t cases = 0, k = 0, end = -1;
  for (size_t i = line + 1; i < list.size(); ++i) {
    const EventCommand& marker = list[i];
    if (marker.indent != command.indent) continue;
    const int32_t code = marker.code();
    if (code == CMD_BRANCH_END) {
      end = static_cast<int32_t>(i);
      break;
    }
    // Leaving the loop here keeps end at -1, so a branch with too many markers or with another
    // command at this indent is refused below.
    if (!IsCaseMarker(code) || PREPARED_BRANCH_CASES + k >= PREPARED_BRANCH_SLOTS) break;
    // The slot index k counts else markers too, so an else leaves its own case slot at 0. Only the
    // first else is recorded.
    if (code == CMD_CASE) {
      slots[static_cast<size_t>(PREPARED_BRANCH_CASES + k)] = static_cast<int32_t>(i);
      ++cases;
    } else if (slots[PREPARED_BRANCH_ELSE] == 0) {
      slots[PREPARED_BRANCH_ELSE] = static_cast<int32_t>(i);
    }
    markers.push_back(i);
    ++k;
  }
  // A branch without its end, or with fewer cases than conditions, would
  // jump nowhere: it runs by the general path.
  if (end < 0 || cases < n || PREPARED_BRANCH_CASES + k >= PREPARED_BRANCH_SLOTS) return refuse();
  // One condition whose operator never holds: the fast code for it does not
  // exist, and the general path runs the else side.
  if (n == 1 && slots[PREPARED_BRANCH_OPERATORS] > FAST_BRANCH_LAST_OPERATOR) return refuse();
  // Without an else marker, the else side is simply the end of the branch.
  if (slots[PREPARED_BRANCH_ELSE] == 0) slots[PREPARED_BRANCH_ELSE] = end;
  // Markers are changed only after the last possible refusal, so that a refused branch never
  // leaves them aimed at its end.
  for (size_t marker : markers) list[marker].jumpSlots = SparseList<int32_t>({CASE_TO_BRANCH_END, end});
  slots[0] = 1;
  command.jumpSlots.reserve(slots.size());
  for (int32_t slot : slots) command.jumpSlots.push_back(slot);
  // A single condition carries its operator in the code: operator 0 gives FAST_BRANCH_NUMBER
  // itself, operator 1 the code after it. With several conditions the code stays general and the
  // slots carry the operators.
  if (n == 1) command.SetCode(FAST_BRANCH_NUMBER + slots[PREPARED_BRANCH_OPERATORS]);
}

void PrepareVariableOperation(EventCommand& command, int32_t commonEventNumber) {
  command.SetCode(CMD_SET_VARIABLE);
  Unprepare(command);
  const int32_t left = Argument(command, 1), right1 = Argument(command, 2), right2 = Argument(command, 3);
  const int32_t flags = Argument(command, 4);
  // The early returns up to here leave the slots empty, while a failed binding further down leaves
  // them sized but with a 0 in slot 0.
  if (left == VARIABLE_DB_LEFT_SIDE || (flags & NOT_PREPARED_121_FLAGS) != 0) return;
  for (int32_t right : {right1, right2})
    if (!Vizu_Variables::IsNumberId(right) || right >= DATABASE_ADDRESS_FIRST) return;
  command.jumpSlots.resize(PREPARED_VARIABLE_SLOTS);
  const std::optional<BoundCell> target = BindNumberCell(left, commonEventNumber);
  const std::optional<BoundCell> side1 = BindOperand(right1, commonEventNumber);
  const std::optional<BoundCell> side2 = BindOperand(right2, commonEventNumber);
  // Slot 0 stays 0: the command is marked as not prepared.
  if (!target || !side1 || !side2) return;
  command.cells.reserve(3);
  command.cells.push_back(*target);
  command.cells.push_back(*side1);
  command.cells.push_back(*side2);
  const int32_t assign = (flags >> VARIABLE_ASSIGN_SHIFT) & 15, calc = (flags >> VARIABLE_CALC_SHIFT) & 15;
  command.jumpSlots[1] = assign;
  command.jumpSlots[2] = calc;
  // Adding or subtracting a literal 0 changes nothing, so the second side need not be computed.
  command.jumpSlots[0] = (calc == CALC_ADD || calc == CALC_SUB) && right2 == 0 ? PREPARED_FORM_ONE_SIDE : PREPARED_FORM_TWO_SIDES;
  // The fast code packs both operators: assign 1 with calc 1 gives FAST_CALC + 11. Prepared
  // operations without a fast code keep CMD_SET_VARIABLE and find their operators in slots 1 and
  // 2.
  if (assign < ASSIGN_DIV && calc < CALC_DIV) {
    command.SetCode(FAST_CALC + 10 * assign + calc);
  } else if (assign == ASSIGN_DIV && right1 < LITERAL_LIMIT && right2 < LITERAL_LIMIT) {
    // Only a constant divisor other than 0 gets the fast division.
    const bool nonZero = (calc == CALC_ADD && int64_t{right1} + right2 != 0) || (calc == CALC_SUB && right1 != right2);
    // Divisors such as 5 + -5 or 7 - 7 stay on the general code, and so does a divisor built with
    // a calculation other than add or subtract.
    if (nonZero) command.SetCode(FAST_CALC + 10 * assign + calc);
  }
}

// Looks up a fixed label once, ahead of the run. The slots become 1, the label's line, the number
// of loop operations, then two numbers per operation; if the label is not found they stay empty.
void PrepareLabelJump(std::vector<EventCommand>& list, size_t line) {
  EventCommand& command = list[line];
  command.jumpSlots.clear();
  const std::string label = command.strings.empty() ? std::string() : command.strings[0];
  // A label with an escape code is only known when the jump runs.
  if (label.find('\\') != std::string::npos) return;
  const LabelJump found = FindLabelJump(list, static_cast<int32_t>(line), [&](const EventCommand& candidate) {
    return (candidate.strings.empty() ? std::string() : candidate.strings[0]) == label;
  });
  if (found.labelLine < 0) return;
  std::vector<int32_t> slots = {1, found.labelLine, static_cast<int32_t>(found.operations.size())};
  for (int32_t op : found.operations) {
    // A pop becomes the pair -1, -1. Another operation is divided by 10, so 30 becomes 3, followed
    // by 0 or, for an endless loop mark, VALUE_SATURATION.
    if (op == LOOP_POP) {
      slots.push_back(-1);
      slots.push_back(-1);
    } else {
      slots.push_back(op / 10);
      slots.push_back(IsEndlessLoopMark(op) ? VALUE_SATURATION : 0);
    }
  }
  command.jumpSlots.reserve(slots.size());
  for (int32_t slot : slots) command.jumpSlots.push_back(slot);
}

PrepareOutcome PrepareEachCommand(std::vector<EventCommand>& list, int32_t commonEventNumber, bool testPlay) {
  // The order from top to bottom matters: a branch has to aim its case markers before the loop
  // reaches them. The handlers rewrite commands in place without resizing the list, so the
  // reference below stays valid.
  for (size_t line = 0; line < list.size(); ++line) {
    EventCommand& command = list[line];
    const int32_t code = command.code();
    if (code == CMD_DEBUG_TEXT && !command.strings.empty()) {
      const std::string& text = command.strings[0];
      if (!testPlay && !StartsWith(text, MESSAGE_BOX_TEXT_PREFIX)) command.SetCode(CMD_NO_OPERATION);
      // Ends the pass at once: commands above are already rewritten, while those below have not
      // had their turn.
      if (testPlay && StartsWith(text, VALUE_WATCH_TEXT_PREFIX)) return PrepareOutcome::ValueWatchFound;
    } else if (code == CMD_JUMP_TO_LABEL) {
      PrepareLabelJump(list, line);
    } else if (code == CMD_CASE || code == CMD_CASE_ELSE) {
      PrepareCaseMarker(list, line);
    } else if (code == CMD_BRANCH_NUMBER ||
               (code >= FAST_BRANCH_NUMBER && code <= FAST_BRANCH_NUMBER + FAST_BRANCH_LAST_OPERATOR)) {
      PrepareNumberBranch(list, line, commonEventNumber);
    } else if (code == CMD_SET_VARIABLE || (code >= FAST_CALC && code <= FAST_CALC_LAST)) {
      PrepareVariableOperation(command, commonEventNumber);
    } else if (code == CMD_DATABASE) {
      PrepareDatabaseCommand(command, commonEventNumber);
    }
  }
  return PrepareOutcome::Prepared;
}
