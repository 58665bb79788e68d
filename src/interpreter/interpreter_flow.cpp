// Flow control: leaving a loop, erasing a map event for a while, ending the
// program and jumping to a label.
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/event_command_codes.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "state/run_state.h"
#include "text/escape_expansion.h"

namespace {

// Arguments a command doesn't carry read as 0, so the handlers below can index freely without
// checking the list's length.
int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// Accepts the whole block of 1000 codes from FAST_LOOP_END on. The label scan uses the narrower
// IsLabelScanLoopEnd, so the two tests are not interchangeable.
bool IsLoopEndCode(int32_t code) { return code == CMD_LOOP_END || (code >= FAST_LOOP_END && code <= FAST_LOOP_END + 999); }
bool IsLoopStartCode(int32_t code) { return code == CMD_LOOP || code == CMD_LOOP_COUNT || code == FAST_JUMP_179; }
bool IsLabelScanLoopEnd(int32_t code) { return code == CMD_LOOP_END || code == FAST_LOOP_END || code == FAST_LOOP_END_COUNT; }

// A loop's mark in the label scan: its indent, and whether it is endless.
int32_t LoopMark(const EventCommand& command) { return command.indent * 10 + (command.code() == CMD_LOOP ? 1 : 0); }

// The start opacity is saved before opacity can be cleared. With 0 frames the event turns
// invisible at once; otherwise opacity is left alone here and only the two frame counters are set.
void StartErase(Vizu_Event& event, int32_t frames) {
  event.eraseStartOpacity = event.opacity;
  event.eraseTotal = frames;
  event.eraseLeft = frames;
  if (frames == 0) event.opacity = 0;
}

// Returns the first event with this id, or null. The pointer goes into g_mapEvents itself, so it
// must not be kept across a change of that list.
Vizu_Event* EventOnMap(int32_t id) {
  for (Vizu_Event& event : g_mapEvents)
    if (event.id == id) return &event;
  return nullptr;
}

}  // namespace

// Leaves the innermost loop by searching forward from the next line for its end command. Outside a
// loop, or when no matching end is found, neither the line nor the stacks change.
void Vizu_Interpreter::BreakLoop() {
  if (loopIndents.empty()) return;
  const std::vector<EventCommand>* list = commands();
  if (!list) return;
  const int32_t indent = loopIndents.back();
  // The search stops before the list's final command. For an empty list this is -1, so the search
  // doesn't run.
  const int32_t last = static_cast<int32_t>(list->size()) - 1;
  for (int32_t i = line + 1; i < last; ++i) {
    const EventCommand& command = (*list)[static_cast<size_t>(i)];
    // The indent must match the one on the stack, so the ends of loops nested deeper are passed
    // over.
    if (IsLoopEndCode(command.code()) && command.indent == indent) {
      // loopIndents and loopCounts are parallel stacks and must be popped together, or later loops
      // would read another loop's count.
      loopIndents.pop_back();
      loopCounts.pop_back();
      line = i;
      return;
    }
  }
}

// Each path either advances the line itself or terminates the list, and returns 0. A negative
// argument 1 means the event that runs this list; otherwise the argument goes through GetValue to
// give an event id.
uint8_t Vizu_Interpreter::CommandEraseEvent() {
  const EventCommand& command = *currentCommand();
  int32_t frames = GetValue(Argument(command, 2));
  if (frames < 0) frames = 0;
  if (Argument(command, 1) < 0) {
    if (eventId < 0) {
      if (commonEventNumber >= 0)
        ReportError(false, GetCatalogText("【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。"),
                    BuildErrorLocation(), "");
      ++line;
      return 0;
    }
    Vizu_Event* event = EventOnMap(eventId);
    // An event id means something only on its own map. If the map has changed since, or the event
    // is gone, nothing is erased and the list just ends.
    if (mapNumber != g_map.mapId || !event) {
      Terminate();
      return 0;
    }
    StartErase(*event, frames);
    Terminate();
    // Only the main interpreter at depth 0 without a parent goes on to the next starting event,
    // and only after its own list has been terminated.
    if (isMain && depth == 0 && !parent) SetupStartingEvent();
    return 0;
  }
  // An id that matches no event is skipped silently and the list continues.
  if (Vizu_Event* event = EventOnMap(GetValue(Argument(command, 1)))) StartErase(*event, frames);
  ++line;
  return 0;
}

void Vizu_Interpreter::CommandEndVizu() {
  // The scene loop sees the quitting scene number and ends the program in
  // order (the shell's shutdown).
  g_runState.sceneNumber = SCENE_QUIT;
  Terminate();
}

// Uses the jump table stored in the command when there is one; otherwise it scans the list for the
// label. Both ways also bring the loop stacks into line with the label's place, since a jump can
// leave or enter loops.
uint8_t Vizu_Interpreter::CommandJumpToLabel() {
  const std::vector<EventCommand>* list = commands();
  const EventCommand& jump = *currentCommand();
  if (!jump.jumpSlots.empty()) {
    const int32_t operations = jump.jumpSlots.size() > 2 ? jump.jumpSlots[2] : 0;
    for (int32_t i = 0; i < operations; ++i) {
      const size_t at = 3 + 2 * static_cast<size_t>(i);
      // A table shorter than its stated count ends the work early instead of reading past the end.
      if (at >= jump.jumpSlots.size()) break;
      const int32_t indent = jump.jumpSlots[at];
      if (indent == -1) {
        if (!loopIndents.empty()) {
          loopIndents.pop_back();
          loopCounts.pop_back();
        }
      } else if (at + 1 < jump.jumpSlots.size()) {
        loopIndents.push_back(indent);
        loopCounts.push_back(jump.jumpSlots[at + 1]);
      }
    }
    line = jump.jumpSlots.size() > 1 ? jump.jumpSlots[1] : line;
    return 1;
  }
  const std::string target = ExpandEscapeCodes(jump.strings.empty() ? "" : jump.strings[0], eventId,
                                               commonEventNumber, mapNumber);
  // Before covers the lines above the jump, After the lines below it. Backward starts when a label
  // is found above, and covers the stretch from that label down to the jump. A label above
  // therefore wins over one below.
  enum class Scan { Before, After, Backward } state = Scan::Before;
  std::vector<int32_t> marks;
  std::vector<int32_t> operations;
  int32_t labelLine = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(list->size()); ++i) {
    const EventCommand& command = (*list)[static_cast<size_t>(i)];
    const int32_t code = command.code();
    if (state == Scan::Before) {
      if (i == line) {
        state = Scan::After;
        continue;
      }
      if (code == CMD_LABEL &&
          ExpandEscapeCodes(command.strings.empty() ? "" : command.strings[0], eventId, commonEventNumber,
                            mapNumber) == target) {
        state = Scan::Backward;
        labelLine = i;
        continue;
      }
      // The marks hold the loops open at this line. Backward needs them to know which loop an end
      // command closes.
      if (IsLoopStartCode(code)) marks.push_back(LoopMark(command));
      if (IsLabelScanLoopEnd(code) && !marks.empty()) marks.pop_back();
    } else if (state == Scan::After) {
      if (IsLoopStartCode(code)) {
        marks.push_back(LoopMark(command));
        // Going forward, each loop start passed is entered and each loop end passed is left, so
        // operations are appended in reading order.
        operations.push_back(marks.back());
      }
      if (IsLabelScanLoopEnd(code)) {
        if (!marks.empty()) marks.pop_back();
        operations.push_back(-1);
      }
      if (code == CMD_LABEL &&
          ExpandEscapeCodes(command.strings.empty() ? "" : command.strings[0], eventId, commonEventNumber,
                            mapNumber) == target) {
        labelLine = i;
        break;
      }
    } else {
      if (i == line) break;
      if (IsLoopStartCode(code)) {
        marks.push_back(LoopMark(command));
        // The jump runs against the scan's direction, so starts become pops, ends become pushes,
        // and each goes to the front. A complete loop between label and jump gives {mark, -1},
        // which cancels out; appended instead, it would pop an outer loop.
        operations.insert(operations.begin(), -1);
      }
      if (IsLabelScanLoopEnd(code)) {
        if (marks.empty()) continue;
        const int32_t mark = marks.back();
        marks.pop_back();
        operations.insert(operations.begin(), mark);
      }
    }
  }
  // The scan has touched only local lists, so a missing label leaves line and loop stacks as they
  // were.
  if (labelLine < 0) return 1;
  for (int32_t op : operations) {
    if (op == -1) {
      if (!loopIndents.empty()) {
        loopIndents.pop_back();
        loopCounts.pop_back();
      }
    } else {
      // Mark 31 pushes indent 3 as an endless loop; mark 30 pushes indent 3 with count 0.
      loopIndents.push_back(op / 10);
      loopCounts.push_back(op % 10 == 1 ? ENDLESS_LOOP_COUNT : 0);
    }
  }
  line = labelLine;
  return 1;
}
