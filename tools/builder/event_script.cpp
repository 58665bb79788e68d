/*
 * Builds an event's command list through chained calls, stamping each command with the indent
 * current at that moment. Loops move the indent by one, while branches keep their own indent on a
 * stack, so that markers and ends return to it however deep the case bodies went. Openers and
 * closers must therefore be paired and properly nested. Build works on a copy, so a script can be
 * extended and built again.
 */
#include "builder/event_script.h"

#include <utility>

#include "data/event_command_codes.h"

// Bits 0-3 hold the number count, bits 4-7 the text count, one bit from 12 on marks each of the
// first 8 texts, and bit 24 asks for a return value. Two numbers, one text and a return give
// 0x1001012.
int32_t CallFlags(int32_t numbers, int32_t texts, bool wantsReturn) {
  int32_t flags = (numbers & 15) | ((texts & 15) << 4);
  for (int32_t j = 0; j < texts && j < 8; ++j) flags |= 1 << (12 + j);
  if (wantsReturn) flags |= 1 << 24;
  return flags;
}

EventScript& EventScript::Command(int32_t code, std::vector<int32_t> arguments, std::vector<std::string> strings) {
  EventCommand command;
  // The code itself is argument 0, so the caller's operands start at index 1.
  command.arguments = {code};
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.strings = std::move(strings);
  // Stored in a signed byte, so nesting has to stay at 127 levels or fewer.
  command.indent = static_cast<int8_t>(indent_);
  commands_.push_back(std::move(command));
  return *this;
}

EventScript& EventScript::Loop() {
  // The loop command is added before the indent grows: it sits at the outer level and its body one
  // deeper.
  Command(CMD_LOOP);
  ++indent_;
  return *this;
}

EventScript& EventScript::LoopCount(int32_t count) {
  Command(CMD_LOOP_COUNT, {count});
  ++indent_;
  return *this;
}

EventScript& EventScript::LoopEnd() {
  // Lowered first, so that the end command has the same indent as the command that opened the
  // loop.
  --indent_;
  return Command(CMD_LOOP_END);
}

EventScript& EventScript::BreakLoop() { return Command(CMD_BREAK_LOOP); }
EventScript& EventScript::ContinueLoop() { return Command(CMD_CONTINUE_LOOP); }

EventScript& EventScript::Branch() {
  branchIndents_.push_back(indent_);
  return Command(CMD_NO_OPERATION);
}

EventScript& EventScript::Case(int32_t number) { return CaseMarker(CMD_CASE_PLAIN, number); }

EventScript& EventScript::BranchWith(int32_t code, std::vector<int32_t> arguments, std::vector<std::string> strings) {
  branchIndents_.push_back(indent_);
  return Command(code, std::move(arguments), std::move(strings));
}

// For a branch at indent 1 every marker is written at 1 and the commands after it at 2, whatever
// the previous case left behind. A branch must be open, because back() on an empty stack is
// undefined.
EventScript& EventScript::CaseMarker(int32_t code, int32_t number) {
  indent_ = branchIndents_.back();
  Command(code, {number});
  indent_ = branchIndents_.back() + 1;
  return *this;
}

EventScript& EventScript::BranchEnd() {
  indent_ = branchIndents_.back();
  // Removing the entry makes the enclosing branch the current one again, so its next case finds
  // the right indent.
  branchIndents_.pop_back();
  return Command(CMD_BRANCH_END);
}

EventScript& EventScript::Wait(int32_t frames) { return Command(CMD_WAIT, {frames}); }
EventScript& EventScript::Label(const std::string& name) { return Command(CMD_LABEL, {}, {name}); }
EventScript& EventScript::JumpToLabel(const std::string& name) { return Command(CMD_JUMP_TO_LABEL, {}, {name}); }
EventScript& EventScript::DebugText(const std::string& text) { return Command(CMD_DEBUG_TEXT, {}, {text}); }
EventScript& EventScript::Exit() { return Command(CMD_EXIT_EVENT); }
EventScript& EventScript::EraseEvent(int32_t event, int32_t frames) { return Command(CMD_ERASE_EVENT, {event, frames}); }
EventScript& EventScript::ReserveEvent(int32_t target) { return Command(CMD_RESERVE_EVENT, {target}); }

EventScript& EventScript::Call(int32_t target, std::vector<int32_t> numbers, std::vector<std::string> texts,
                               std::optional<int32_t> returnTarget) {
  // The operands are target, flags, numbers, one 0 per text, then the return target: numbers 7 and
  // 8 with one text give target, flags, 7, 8, 0, return. The sizes are read here, before `texts`
  // is moved away below.
  std::vector<int32_t> arguments = {
      target, CallFlags(static_cast<int32_t>(numbers.size()), static_cast<int32_t>(texts.size()),
                        returnTarget.has_value())};
  arguments.insert(arguments.end(), numbers.begin(), numbers.end());
  // The texts are expanded from the strings; their operand slots stay 0.
  for (size_t i = 0; i < texts.size(); ++i) arguments.push_back(0);
  if (returnTarget) arguments.push_back(*returnTarget);
  return Command(CMD_CALL_COMMON_EVENT, std::move(arguments), std::move(texts));
}

// Shares its command code with Call, but the second operand is the page and not a flags word.
EventScript& EventScript::CallPage(int32_t event, int32_t page) { return Command(CMD_CALL_COMMON_EVENT, {event, page}); }

EventScript& EventScript::CallByName(const std::string& name, std::vector<int32_t> numbers) {
  // The target slot stays 0 because the name, the command's only string, selects the event; hence
  // the text count of 0 as well.
  std::vector<int32_t> arguments = {0, CallFlags(static_cast<int32_t>(numbers.size()), 0, false)};
  arguments.insert(arguments.end(), numbers.begin(), numbers.end());
  return Command(CMD_CALL_COMMON_EVENT_BY_NAME, std::move(arguments), {name});
}

EventScript& EventScript::AttachRoute(const MoveRoute& route) {
  // A route the command already has is replaced, not added to. On an empty script the call does
  // nothing.
  if (!commands_.empty()) {
    commands_.back().route.clear();
    commands_.back().route.push_back(route);
  }
  return *this;
}

std::vector<EventCommand> EventScript::Build() const {
  std::vector<EventCommand> list = commands_;
  EventCommand end;
  end.arguments = {CMD_END};
  end.indent = 0;
  list.push_back(std::move(end));
  return list;
}
