/*
 * Turns variable operations and condition branches into argument lists for the script. The three
 * setters share one command and differ in what stands first and what follows the flags. The branch
 * functions put the condition count first, and CaseOf and ElseCase then mark the cases.
 */
#include "event_script_variables.h"

#include "data/event_command_codes.h"

namespace {

constexpr int32_t RANGE_FLAG = 0x10000;
constexpr int32_t VARIABLE_DB_LEFT_SIDE = 1'100'000'000;
constexpr int32_t RIGHT_LITERAL = 0x10;
constexpr int32_t RIGHT_VARIABLE = 1 << 24;

}  // namespace

int32_t VariableFlags(int32_t assignKind, int32_t calcKind, int32_t bits) {
  // Neither kind is masked, so both must stay within 0..15: an assignment kind of 16 would land in
  // the calculation kind's bits. Kinds 1 and 2 give 0x2100.
  return bits | (assignKind << 8) | (calcKind << 12);
}

EventScript& SetVariable(EventScript& script, int32_t target, int32_t right1, int32_t right2, int32_t flags) {
  return script.Command(CMD_SET_VARIABLE, {target, right1, right2, flags});
}

EventScript& SetVariableRange(EventScript& script, int32_t target, int32_t further, int32_t right1, int32_t right2,
                              int32_t flags) {
  return script.Command(CMD_SET_VARIABLE, {target, right1, right2, flags | RANGE_FLAG, further});
}

EventScript& SetVariableDbCell(EventScript& script, int32_t type, int32_t data, int32_t item, int32_t right1,
                               int32_t right2, int32_t flags) {
  // A fixed marker stands where the target would be, and the cell's address comes after the flags.
  return script.Command(CMD_SET_VARIABLE, {VARIABLE_DB_LEFT_SIDE, right1, right2, flags, type, data, item});
}

EventScript& BranchNumber(EventScript& script, const std::vector<NumberCondition>& conditions) {
  std::vector<int32_t> arguments = {static_cast<int32_t>(conditions.size())};
  for (const NumberCondition& c : conditions) {
    arguments.push_back(c.left);
    arguments.push_back(c.right);
    arguments.push_back(c.op | (c.literal ? RIGHT_LITERAL : 0));
  }
  return script.BranchWith(CMD_BRANCH_NUMBER, std::move(arguments));
}

EventScript& BranchString(EventScript& script, const std::vector<StringCondition>& conditions) {
  std::vector<int32_t> arguments = {static_cast<int32_t>(conditions.size())};
  std::vector<std::string> texts;
  for (const StringCondition& c : conditions) {
    // Left address 5, operator 2 and a right variable give 0x21000005; the address keeps only its
    // low 24 bits.
    const uint32_t word = (static_cast<uint32_t>(c.left) & 0xFFFFFF) | (c.rightVariable != 0 ? RIGHT_VARIABLE : 0) |
                          (static_cast<uint32_t>(c.op & 15) << 28);
    arguments.push_back(static_cast<int32_t>(word));
    // A text is added even when a variable is compared, so that text and condition indexes stay in
    // step.
    texts.push_back(c.rightText);
  }
  // The right addresses follow all the words: two conditions give 2, word, word, right, right.
  for (const StringCondition& c : conditions) arguments.push_back(c.rightVariable);
  return script.BranchWith(CMD_BRANCH_STRING, std::move(arguments), std::move(texts));
}

EventScript& CaseOf(EventScript& script, int32_t number) { return script.CaseMarker(CMD_CASE, number); }

EventScript& ElseCase(EventScript& script) { return script.CaseMarker(CMD_CASE_ELSE, 0); }
