// The dispatcher: runs the commands of the list in a tight loop until one
// has to stop for the frame, has started something the run loop watches,
// or the run ended.
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "data/event_command_codes.h"
#include "data/map_data.h"
#include "interpreter/screen_capture.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "platform/kit.h"
#include "platform/system/memory_refusal.h"
#include "runtime/memory_refusal_report.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/saturate.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t RESTORE_CHIP_SETTINGS = -1'000'000;
constexpr int32_t TITLE_REASON_VALUE = 120;
constexpr int32_t CHIP_SHIFT_VALUE = 121;
constexpr int32_t CHIP_SHIFT_VERSION = 230;
constexpr int32_t FIRST_COMMON_RESERVATION = 500'000;
constexpr int32_t RELATIVE_COMMON = 600'000;
constexpr int32_t RELATIVE_COMMON_SELF = 600'100;

// A missing argument reads as 0, so short commands need no checks of their own.
int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

int32_t Slot(const EventCommand& command, size_t index) {
  return index < command.jumpSlots.size() ? command.jumpSlots[index] : 0;
}

// The pre-compiler's codes start here; the commands of the data stay below.
constexpr int32_t FIRST_FAST_CODE = FAST_JUMP;

}  // namespace

// The common event a relative reservation or call names: `value` from
// 600,000 on counts from the running one (600,100 itself), kept inside the list.
int32_t ResolveRelativeCommonEvent(int32_t value, int32_t runningCommonEvent) {
  if (value < RELATIVE_COMMON) return value;
  // An empty list gives 0 here, which keeps the clamp's upper bound from falling below its lower
  // one.
  const int64_t last = std::max<int64_t>(0, static_cast<int64_t>(g_commonEvents.size()) - 1);
  // In event 12, 600,098 means two events back and gives 500,010, while 600,000 would be -88 and
  // stops at 500,000. The sum is 64-bit, so a large value cannot overflow before it is clamped.
  const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(runningCommonEvent) + value - RELATIVE_COMMON_SELF, 0, last);
  return static_cast<int32_t>(n) + FIRST_COMMON_RESERVATION;
}

// Leaves `line` on the loop start itself. RunCommands then adds one, so the body runs again
// without the loop start, which would push a second entry. If nothing matches, `line` stays put.
void Vizu_Interpreter::ContinueLoopAt(int32_t indent) {
  // Back to the nearest earlier command at the loop's indent: the loop start.
  const std::vector<EventCommand>& list = *commands();
  for (int32_t i = line - 1; i >= 0; --i) {
    if (list[static_cast<size_t>(i)].indent == indent) {
      line = i;
      return;
    }
  }
}

// Asks for an event to start later instead of calling it now. There is one mark for common events,
// so a later reservation replaces an earlier one.
uint8_t Vizu_Interpreter::ReserveEvent() {
  int32_t v = GetValue(Argument(*currentCommand(), 1));
  if (v >= FIRST_COMMON_RESERVATION) {
    v = ResolveRelativeCommonEvent(v, commonEventNumber);
    g_runState.startingEventMark = v % FIRST_COMMON_RESERVATION;
    return 1;
  }
  for (Vizu_Event& event : g_mapEvents) {
    if (event.id != v) continue;
    // An event with nothing to run, or one that is erased or being erased, ignores the request.
    if (event.HasCommandsToRun() && event.eraseLeft == -1 && event.erased == 0) event.startRequested = 1;
    break;
  }
  return 1;
}

void Vizu_Interpreter::ChangeChipSetting() {
  const EventCommand& command = *currentCommand();
  const int32_t target = Argument(command, 1);
  // This one value names no chip: it brings back the whole table as it was when the map or tileset
  // was set up.
  if (target == RESTORE_CHIP_SETTINGS) {
    g_map.tileFlags = g_map.tileFlagsAtSetup;
  } else {
    int32_t n = GetValue(target);
    // The test is on the raw argument, not on its value: a plain number goes through
    // ConvertChipNumber, while a variable's value is used directly. With an older editor version
    // or data that is not UTF-8, such a value moves up by 16 from 16 on, so 20 becomes 36.
    if (target < 1'000'000)
      n = ConvertChipNumber(n);
    else if (n >= 16 && (g_editorVersion < CHIP_SHIFT_VERSION || g_vizuSettings.dataUtf8 == 0))
      n = SaturateToInt32(int64_t{n} + 16);
    // This shift comes on top of the one above, so the 36 of that example becomes 37.
    if (g_variables.GetSystemValue(CHIP_SHIFT_VALUE) == 1) n = SaturateToInt32(int64_t{n} + 1);
    // A number outside the table changes nothing, though the refresh below is still requested.
    if (n >= 0 && n < static_cast<int32_t>(g_map.tileFlags.size()))
      g_map.tileFlags[static_cast<size_t>(n)] = Argument(command, 2);
  }
  g_runState.tilesetRefresh = 1;
}

// An index outside the list leaves the map as it is.
void Vizu_Interpreter::ChangeTileset() {
  const int32_t v = GetValue(Argument(*currentCommand(), 1));
  if (v < 0 || v >= static_cast<int32_t>(g_map.tileSets.size())) return;
  const TileSet& set = g_map.tileSets[static_cast<size_t>(v)];
  g_map.tileSet = set;
  g_map.tileFlags = set.chipFlags;
  // The setup copy follows the new tileset too; otherwise restoring the chip settings would bring
  // back the flags of the old one.
  g_map.tileFlagsAtSetup = set.chipFlags;
  g_map.terrainTags.assign(set.chipTags.begin(), set.chipTags.end());
  g_runState.eventGraphicsReload = 1;
  g_runState.tilesetRefresh = 1;
  if (g_variables.GetSystemValue(CHIP_SHIFT_VALUE) == 1) g_runState.tileCacheDirty = 1;
}

// The low four bits are the power and the next four the speed, both as exponents of two; the next
// four choose the kind. Flags 0x123 shake vertically with power 8 and speed 4.
void Vizu_Interpreter::ShakeScreen() {
  const EventCommand& command = *currentCommand();
  const int32_t flags = Argument(command, 1);
  const int32_t kind = flags & 0xF00;
  if (kind == 0 || kind == 0x100) {
    const int32_t v = GetValue(Argument(command, 2));
    MapShake& shake = kind == 0 ? g_map.shakeX : g_map.shakeY;
    shake.power = 1 << (flags & 15);
    shake.speed = 1 << ((flags >> 4) & 15);
    shake.active = 1;
    // One frame more than asked, added in 64 bits so that the largest value saturates instead of
    // turning negative.
    shake.framesLeft = SaturateToInt32(int64_t{v} + 1);
  } else if (kind == 0x200) {
    g_map.shakeX.framesLeft = 0;
    g_map.shakeY.framesLeft = 0;
  }
}

// Decides whether a case's body runs. Falling through to the next command enters the body;
// otherwise `line` moves on, by the prepared slot when there is one and by a search for the same
// indent when not.
void Vizu_Interpreter::CaseTest(bool withSlots) {
  const EventCommand& command = *currentCommand();
  const int32_t indent = command.indent;
  // A first slot of 2 jumps at once, without looking at the branch state. The target is set one
  // line early because RunCommands adds one before it reads the next command.
  if (withSlots && !command.jumpSlots.empty() && Slot(command, 0) == 2) {
    line = Slot(command, 1) - 1;
    return;
  }
  if (indent >= 0 && indent < BRANCH_STATE_COUNT) {
    int32_t& state = branchStates[static_cast<size_t>(indent)];
    // The state at this indent holds the number of the case to run. Closing it on a match keeps
    // the later cases of the same branch from running as well.
    if (state == Argument(command, 1)) {
      state = BRANCH_CLOSED;
      return;
    }
  }
  if (withSlots && !command.jumpSlots.empty())
    line = Slot(command, 1) - 1;
  else
    SkipToSameIndent();
}

uint8_t Vizu_Interpreter::PrepareTransition() {
  // Nothing has been changed when this gives 0, so the command can be tried again.
  if (g_runState.windowOpen || g_runState.transferBusy) return 0;
  g_runState.screenFrozen = 1;
  CaptureScreenInto(g_runState.workGraphs[0]);
  return 1;
}

void Vizu_Interpreter::SetTransition() {
  const EventCommand& command = *currentCommand();
  const int32_t kind = Argument(command, 1);
  // A command with four arguments takes its time from a value; a shorter one packs it into the low
  // 16 bits of argument 2. Bit 16 is the option in both: 0x1003C gives time 60 and option 1.
  const int32_t time = command.arguments.size() >= 4 ? GetValue(Argument(command, 3)) : (Argument(command, 2) & 0xFFFF);
  const int32_t option = (Argument(command, 2) >> 16) & 1;
  g_system.transitionRuleIndex = kind;
  g_system.transitionTime = time;
  g_system.transitionWaits = static_cast<uint8_t>(option);
  g_runState.LoadTransitionRule(kind, time, option);
}

void Vizu_Interpreter::FreezeMapView() {
  g_system.mapDisplay = 0;
  // This picture has its own work graph, apart from the one PrepareTransition fills, so neither
  // overwrites the other.
  CaptureScreenInto(g_runState.workGraphs[1]);
}

// Runs the commands under the memory guard. `line` still points at the command that was refused
// memory, which is how the report finds its code and place.
uint8_t Vizu_Interpreter::ExecuteCommands() {
  uint8_t result = 1;
  if (platform::RanWithinMemory([&] { result = RunCommands(); })) return result;
  // The command whose request for memory failed ends there, reported with
  // its place, and the run goes on after it.
  const EventCommand* command = currentCommand();
  const int32_t code = command ? command->code() : 0;
  ReportMemoryRefusal([&] {
    ReportError(true,
                FormatCatalogText("【メモリ不足】コマンド %d (%s) の処理に必要なメモリを確保できなかったため、このコマンドを中止しました",
                                  {code, std::string(EventCommandName(code))}),
                BuildErrorLocation(), "");
  });
  return 1;
}

// Runs from `line` on. Commands that leave the switch with break go on to the next one in the same
// frame; those that return hand control back to the run loop.
uint8_t Vizu_Interpreter::RunCommands() {
  const std::vector<EventCommand>* list = commands();
  if (!list) return 1;
  // The loop adds one before it reads, so this makes it begin at `line` itself. With the budget
  // already spent, `line` is left just before the command still to run, as it is after a full run.
  --line;
  if (g_runState.commandCounter >= COMMAND_BUDGET) return 1;
  for (;;) {
    if (g_runState.resetInProgress) return 1;
    ++line;
    g_runningLine = line;
    // Fetched again on each round, since the command before may have moved or replaced the list.
    list = commands();
    if (!list || line < 0 || line >= static_cast<int32_t>(list->size())) {
      // A jump past the end of a damaged list ends the run.
      Terminate();
      return 1;
    }
    const EventCommand* at = &list->data()[line];
    // Fast commands that call nothing outside run in a tighter loop, which moves `line` itself.
    // When it stops at a command it cannot take, that command goes through the switch below; when
    // it leaves the list, the round starts over at the bounds test.
    if (at->code() >= FIRST_FAST_CODE && RunWithoutCallingOut(*at)) {
      const StretchEnd end = RunStretch(*list);
      if (end == StretchEnd::Budget) return 1;
      if (end == StretchEnd::OutOfList) continue;
      // The list fetched above: nothing in the stretch could change it.
      at = &list->data()[line];
    }
    const EventCommand& command = *at;
    const int32_t code = command.code();
    switch (code) {
      case CMD_END:
      case CMD_EXIT_EVENT:
        Terminate();
        return 1;
      case CMD_MESSAGE: return CommandMessage();
      case CMD_CHOICES:
        // Leaves before any window state is touched while an earlier text is still there.
        if (!g_runState.messageText.empty() || !g_runState.choiceText.empty()) return 0;
        g_runState.messageSetting = 0;
        g_runState.windowState = g_runState.windowState2 = 0;
        SetupChoices(EventCommand(command));
        return 1;
      case CMD_CLOSE_CHOICE_WINDOW: g_runState.choiceByte = 1; return 1;
      case CMD_CLOSE_MESSAGE_WINDOW: g_runState.messageByte2 = 1; return 1;
      case CMD_DEBUG_TEXT: CommandDebugText(); break;
      case CMD_CLEAR_DEBUG_TEXT:
        if (g_debugWindowOpen) {
          g_errorLogText.clear();
          g_debugWindowDirty = 1;
        }
        break;
      case CMD_BRANCH_NUMBER: CommandConditionNumber(); break;
      case CMD_BRANCH_STRING: CommandConditionString(); break;
      case CMD_SET_VARIABLE: CommandVariable(); break;
      case CMD_SET_STRING: return CommandSetString();
      case CMD_KEY_INPUT: return CommandKeyInput();
      case CMD_SET_VARIABLE_PLUS: CommandSetVariablePlus(); break;
      case CMD_SIMULATE_KEYS: CommandSimulateKeys(); break;
      case CMD_LOCK_KEYS: CommandLockKeys(); break;
      case CMD_MOVE_PLACE: return CommandMovePlace();
      case CMD_SOUND: CommandSound(); break;
      case CMD_VOICE:
        ReportError(false,
                    GetCatalogText("【合成音声】＜エラー＞ Tesk RPGエディターVer2.00より、合成音声機能は使用できなくなりました。"),
                    GetCatalogText("この処理は実行されません。"), BuildErrorLocation());
        break;
      case CMD_PICTURE: CommandPicture(); break;
      case CMD_SCREEN_TONE: return CommandScreenTone();
      case CMD_SET_TRANSITION: SetTransition(); return 1;
      case CMD_PREPARE_TRANSITION: return PrepareTransition();
      case CMD_RUN_TRANSITION: return CommandRunTransition();
      case CMD_LOOP:
        // The indent and the count are pushed and popped together, so the two lists keep the same
        // length and their last entries are the innermost loop.
        loopIndents.push_back(command.indent);
        loopCounts.push_back(ENDLESS_LOOP_COUNT);
        break;
      case CMD_BREAK_LOOP: BreakLoop(); break;
      case CMD_ERASE_EVENT: return CommandEraseEvent();
      case CMD_RETURN_TO_TITLE:
        g_runState.sceneNumber = SCENE_RESTART;
        g_variables.SetSystemValue(TITLE_REASON_VALUE, 2);
        Terminate();
        return 1;
      case CMD_END_VIZU: CommandEndVizu(); return 1;
      case CMD_CONTINUE_LOOP:
        // The count is the passes still left after this one, so at 0 a continue has nowhere to go
        // and acts as a break.
        if (!loopCounts.empty() && loopCounts.back() <= 0) {
          BreakLoop();
        } else if (!loopIndents.empty()) {
          --loopCounts.back();
          // The continue command may sit deeper than the loop, so the indent comes from the loop's
          // entry and not from the command.
          ContinueLoopAt(loopIndents.back());
        }
        break;
      case CMD_FREEZE_MAP_VIEW: FreezeMapView(); return 1;
      case CMD_UNFREEZE_MAP_VIEW: g_system.mapDisplay = 1; return 1;
      case CMD_LOOP_COUNT: {
        const int32_t count = GetValue(Argument(command, 1));
        loopIndents.push_back(command.indent);
        // A count of 3 is stored as 2: the loop end finds 2, then 1, then 0, and leaves after the
        // third pass. The lowest value is kept as it is, because subtracting one would overflow.
        loopCounts.push_back(count <= INT32_MIN ? INT32_MIN : count - 1);
        // The loop is entered before it is left, so BreakLoop finds this loop as the innermost one
        // and not the loop around it.
        if (GetValue(Argument(command, 1)) <= 0) BreakLoop();
        break;
      }
      case CMD_WAIT:
        // A negative wait counts as none.
        waitFrames = GetValue(Argument(command, 1)) < 0 ? 0 : GetValue(Argument(command, 1));
        return 1;
      case CMD_MOVE_ROUTE: return CommandMoveRoute();
      case CMD_WAIT_ALL_MOVES: waitAllRoutes = true; return 1;
      case CMD_CALL_COMMON_EVENT: return CommandCallCommonEvent();
      case CMD_RESERVE_EVENT: return ReserveEvent();
      case CMD_JUMP_TO_LABEL: CommandJumpToLabel(); break;
      case CMD_SAVE_LOAD: return CommandSaveLoad();
      case CMD_READ_SAVE_DATA: return CommandReadSaveData();
      case CMD_WRITE_SAVE_DATA: return CommandWriteSaveData();
      case CMD_MOVE_DURING_EVENTS: g_system.moveDuringEvents = 1; return 1;
      case CMD_STOP_DURING_EVENTS: g_system.moveDuringEvents = 0; return 1;
      case CMD_CHANGE_CHIP_SETTING: ChangeChipSetting(); return 1;
      case CMD_CHANGE_TILESET: ChangeTileset(); return 1;
      case CMD_CHANGE_CHIP: return CommandChangeChip();
      case CMD_DATABASE: CommandDatabase(); break;
      case CMD_DATABASE_CSV: CommandDatabaseCsv(); break;
      case CMD_DATABASE_INSERT: CommandDatabaseInsert(); break;
      case CMD_DOWNLOAD: return CommandDownload();
      case CMD_CHARACTER_OPERATION: return CommandCharacterOperation();
      case CMD_SHAKE_SCREEN: ShakeScreen(); return 1;
      case CMD_SCROLL_SCREEN: return CommandScrollScreen();
      case CMD_EFFECT: return CommandEffect();
      case CMD_CALL_COMMON_EVENT_BY_NAME: return CommandCallCommonEventByName();
      case CMD_CASE:
      case CMD_CASE_ELSE: CaseTest(true); break;
      case CMD_CASE_PLAIN:
      case CMD_CASE_PLAIN_2: CaseTest(false); break;
      case FAST_CASE: CaseTest(true); break;
      case CMD_LOOP_END:
        if (loopCounts.empty()) break;
        // With no passes left the entry is dropped and the run goes on behind the loop. Otherwise
        // one pass is used up and `line` returns to the loop start at this command's own indent.
        if (loopCounts.back() <= 0) {
          loopIndents.pop_back();
          loopCounts.pop_back();
        } else {
          --loopCounts.back();
          ContinueLoopAt(command.indent);
        }
        break;
      case CMD_BRANCH_END:
        if (command.indent >= 0) branchStates[static_cast<size_t>(command.indent)] = BRANCH_CLOSED;
        break;
      case CMD_YIELD: return 1;
      case CMD_SYSTEM: return CommandSystem();
      case FAST_BREAK_LOOP:
        // The slot is the line before the one to run next, since the loop adds one.
        if (!command.jumpSlots.empty()) line = Slot(command, 0);
        if (!loopIndents.empty()) {
          loopIndents.pop_back();
          loopCounts.pop_back();
        }
        break;
      case FAST_CONTINUE_LOOP:
        // Both slots are needed: slot 0 leads to the next pass and slot 1 out of the loop.
        if (loopCounts.empty() || command.jumpSlots.size() < 2) break;
        if (loopCounts.back() <= 0) {
          line = Slot(command, 1);
          loopIndents.pop_back();
          loopCounts.pop_back();
        } else {
          --loopCounts.back();
          line = Slot(command, 0);
        }
        break;
      // Prepared calculations and branches with an operand to look up again.
      case FAST_BRANCH_NUMBER + 0:
      case FAST_BRANCH_NUMBER + 1:
      case FAST_BRANCH_NUMBER + 2:
      case FAST_BRANCH_NUMBER + 3:
      case FAST_BRANCH_NUMBER + 4:
      case FAST_BRANCH_NUMBER + 5:
      case FAST_BRANCH_NUMBER + FAST_BRANCH_LAST_OPERATOR: RunFastBranch(command); break;
      case FAST_CALC + 0: case FAST_CALC + 1: case FAST_CALC + 2:
      case FAST_CALC + 10: case FAST_CALC + 11: case FAST_CALC + 12:
      case FAST_CALC + 20: case FAST_CALC + 21: case FAST_CALC + 22:
      case FAST_CALC + 30: case FAST_CALC + 31: case FAST_CALC + 32:
      // The tens digit is the assignment and the units digit the calculation: FAST_CALC + 31 is
      // assignment 3 with calculation 1.
      case FAST_CALC + 40: case FAST_CALC + 41: case FAST_CALC + 42: RunFastCalc(command); break;
      case FAST_ASSIGN + 0: case FAST_ASSIGN + 1: case FAST_ASSIGN + 2: case FAST_ASSIGN + 3:
        RunFastAssign(command);
        break;
      case FAST_DATABASE_WRITE:
      case FAST_DATABASE_READ: RunFastDatabase(command); break;
      default:
        // Code 0, 103, 1000, 1001, labels, unknown codes and the other
        // 2501xx codes go on.
        break;
    }
    // A command that stopped the frame (a range cut short by a termination
    // signal) ends the run of commands with it.
    if (g_stopFrame) return 1;
    // The counter is kept in the run state, not in the interpreter, so interpreters share one
    // budget. Without it, an endless loop with no wait in it would never give the frame back.
    if (++g_runState.commandCounter >= COMMAND_BUDGET) return 1;
  }
}
