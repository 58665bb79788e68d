#pragma once
// Command lists written by name: each call appends one command, and the
// indents come from the nesting (loops, branch cases). Build() closes the
// list with the end command, as every stored list ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/event_command.h"

class EventScript {
 public:
  // Any command at the current indent.
  EventScript& Command(int32_t code, std::vector<int32_t> arguments = {}, std::vector<std::string> strings = {});

  EventScript& Loop();                     // endless; closed by LoopEnd
  EventScript& LoopCount(int32_t count);   // count operand; closed by LoopEnd
  EventScript& LoopEnd();
  EventScript& BreakLoop();
  EventScript& ContinueLoop();
  // A branch whose cases compare with the branch state of its indent (the
  // state is the test's to set); Case opens a case, BranchEnd closes all.
  EventScript& Branch();
  EventScript& Case(int32_t number);
  EventScript& BranchEnd();
  // A branch opened by a command of its own (a condition or choice command)
  // and case markers of a given code (401 a numbered case, 420 the else
  // case, 402 a plain one); BranchEnd closes it.
  EventScript& BranchWith(int32_t code, std::vector<int32_t> arguments, std::vector<std::string> strings = {});
  EventScript& CaseMarker(int32_t code, int32_t number);
  EventScript& Wait(int32_t frames);
  EventScript& Label(const std::string& name);
  EventScript& JumpToLabel(const std::string& name);
  EventScript& DebugText(const std::string& text);
  EventScript& Exit();
  EventScript& EraseEvent(int32_t event, int32_t frames);
  EventScript& ReserveEvent(int32_t target);
  // A common-event call: target 500,000 + number (or a relative 600,xxx),
  // number operands, string texts (expanded, each), an optional return
  // target.
  EventScript& Call(int32_t target, std::vector<int32_t> numbers = {}, std::vector<std::string> texts = {},
                    std::optional<int32_t> returnTarget = std::nullopt);
  EventScript& CallPage(int32_t event, int32_t page);
  EventScript& CallByName(const std::string& name, std::vector<int32_t> numbers = {});

  // Gives the last command `route` (move-route commands carry one).
  EventScript& AttachRoute(const MoveRoute& route);

  // The list, closed by the end command at indent 0.
  std::vector<EventCommand> Build() const;
  int32_t indent() const { return indent_; }

 private:
  std::vector<EventCommand> commands_;
  int32_t indent_ = 0;
  std::vector<int32_t> branchIndents_;
};

// The flags word of a common-event call: counts, expanded-text bits, return.
int32_t CallFlags(int32_t numbers, int32_t texts, bool wantsReturn);
