// The driver of the pre-compiler and its jump passes: inert runs (A),
// continue targets (B), loop ends and breaks (C).
#include "interpreter/common_event_preparation.h"

#include <string>

#include "catalogue/catalog_format.h"
#include "data/common_events_file.h"
#include "data/event_command_codes.h"
#include "interpreter/variable_store.h"
#include "platform/kit.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t NO_LOOP = -1;
// The kit processes window messages before every this many common events.
constexpr size_t MESSAGE_PUMP_INTERVAL = 40;
constexpr int32_t VALUE_WATCH_CAPTION_MILLIS = 400;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsInert(const EventCommand& command, bool testPlay) {
  const int32_t code = command.code();
  if (code == CMD_NO_OPERATION || code == FAST_JUMP) return true;
  if (testPlay) return false;
  if (code == CMD_CLEAR_DEBUG_TEXT) return true;
  // A "MessageBox:" text shows outside a test play too: a run never jumps
  // over it.
  return code == CMD_DEBUG_TEXT && (command.strings.empty() || !StartsWith(command.strings[0], MESSAGE_BOX_TEXT_PREFIX));
}

bool IsLoopEnd(int32_t code) { return code == CMD_LOOP_END || code == FAST_LOOP_END || code == FAST_LOOP_END_COUNT; }

void SetJump(EventCommand& command, int32_t code, std::initializer_list<int32_t> slots) {
  command.SetCode(code);
  command.jumpSlots = SparseList<int32_t>(slots);
}

// Pops a stack that holds the sentinel at its bottom; the sentinel stays.
int32_t Pop(std::vector<int32_t>& stack) {
  if (stack.size() <= 1) return NO_LOOP;
  const int32_t top = stack.back();
  stack.pop_back();
  return top;
}

void ProcessKitMessages() {
  if (platform::HasKit()) platform::TheKit().ProcessMessages();
}

// Whether a common event holds a "ValWatch:" debug text (what pass D stops
// at in a test play).
bool AnyListWatchesValues() {
  for (const CommonEvent& event : g_commonEvents)
    for (const EventCommand& command : event.commands)
      if (command.code() == CMD_DEBUG_TEXT && !command.strings.empty() &&
          StartsWith(command.strings[0], VALUE_WATCH_TEXT_PREFIX))
        return true;
  return false;
}

}  // namespace

void PrepareInertRuns(std::vector<EventCommand>& list, bool testPlay) {
  size_t i = 0;
  while (i < list.size()) {
    if (!IsInert(list[i], testPlay)) {
      ++i;
      continue;
    }
    size_t last = i;
    while (last + 1 < list.size() && IsInert(list[last + 1], testPlay)) ++last;
    // A run that reaches the end of the list is left alone.
    if (last > i && last + 1 < list.size()) SetJump(list[i], FAST_JUMP, {static_cast<int32_t>(last)});
    i = last + 1;
  }
}

void PrepareContinueTargets(std::vector<EventCommand>& list) {
  std::vector<int32_t> starts = {NO_LOOP};
  for (size_t line = 0; line < list.size(); ++line) {
    EventCommand& command = list[line];
    const int32_t code = command.code();
    if (code == CMD_LOOP || code == CMD_LOOP_COUNT || code == FAST_JUMP_179) starts.push_back(static_cast<int32_t>(line));
    if (IsLoopEnd(code)) Pop(starts);
    if (code == CMD_CONTINUE_LOOP && starts.back() != NO_LOOP) SetJump(command, FAST_CONTINUE_LOOP, {starts.back(), 0});
  }
}

void PrepareLoopEndsAndBreaks(std::vector<EventCommand>& list) {
  std::vector<int32_t> ends = {NO_LOOP};
  for (size_t back = list.size(); back-- > 0;) {
    EventCommand& command = list[back];
    const int32_t line = static_cast<int32_t>(back);
    const int32_t code = command.code();
    if (IsLoopEnd(code)) {
      ends.push_back(line);
    } else if (code == CMD_LOOP) {
      const int32_t end = Pop(ends);
      if (end != NO_LOOP) SetJump(list[static_cast<size_t>(end)], FAST_LOOP_END, {line});
    } else if (code == CMD_LOOP_COUNT || code == FAST_JUMP_179) {
      const bool literalZero = command.arguments.size() > 1 && command.arguments[1] == 0;
      // Without a loop end there is nowhere to jump: the command stays 179.
      if (literalZero && ends.back() != NO_LOOP) SetJump(command, FAST_JUMP_179, {ends.back()});
      else if (code == FAST_JUMP_179) SetJump(command, CMD_LOOP_COUNT, {});
      const int32_t end = Pop(ends);
      if (end != NO_LOOP) SetJump(list[static_cast<size_t>(end)], FAST_LOOP_END_COUNT, {line});
    } else if ((code == CMD_BREAK_LOOP || code == FAST_BREAK_LOOP) && ends.back() != NO_LOOP) {
      SetJump(command, FAST_BREAK_LOOP, {ends.back()});
    } else if (code == FAST_CONTINUE_LOOP) {
      if (ends.back() == NO_LOOP || command.jumpSlots.size() < 2)
        SetJump(command, CMD_CONTINUE_LOOP, {});
      else
        command.jumpSlots[1] = ends.back();
    }
  }
}

PrepareOutcome PrepareCommandList(std::vector<EventCommand>& list, int32_t commonEventNumber, bool testPlay) {
  PrepareInertRuns(list, testPlay);
  PrepareContinueTargets(list);
  PrepareLoopEndsAndBreaks(list);
  return PrepareEachCommand(list, commonEventNumber, testPlay);
}

void Vizu_Variables::PrepareCommonEvents() {
  // A watched value must see every write: with a "ValWatch:" text in a test
  // play the lists run as loaded. It is looked for first, so that no list is
  // prepared and no copy of them all is needed to undo it.
  if (g_testPlay != 0 && AnyListWatchesValues()) {
    if (platform::HasKit()) {
      platform::TheKit().window().SetCaption(
          GetCatalogText("* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。"));
      ProcessKitMessages();
      platform::TheKit().clock().SleepMillis(VALUE_WATCH_CAPTION_MILLIS);
    }
    return;
  }
  for (size_t n = 0; n < g_commonEvents.size(); ++n) {
    if (n % MESSAGE_PUMP_INTERVAL == 0) ProcessKitMessages();
    PrepareCommandList(g_commonEvents[n].commands, static_cast<int32_t>(n), g_testPlay != 0);
  }
}
