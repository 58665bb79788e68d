/*
 * Runs the command lists of map events and common events as interpreters that can nest. Update is
 * the loop: it runs a called child first, then settles an open text field, then tests the waits,
 * and after that lets ExecuteCommands work and moves the line on. When the top-level main run is
 * idle, SetupStartingEvent picks what to start next. Windows, transfer state and the command
 * counter live in g_runState and are shared by the interpreters, so a window is closed here after
 * a check of who owns it. Operands go through GetValue or GetStringValue, which turn addresses
 * relative to the running event into absolute variable IDs.
 */
#include "interpreter/vizu_interpreter.h"

#include <algorithm>
#include <utility>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "data/interpreter_box.h"
#include "interpreter/interpreter_clock.h"
#include "interpreter/services/text_services.h"
#include "interpreter/variable_store.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/char_code_types.h"
#include "runtime/error_reporter.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8_text.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/message_windows.h"

// The place of the running command. Update sets all three on entry and again before commands run,
// because a child's Update overwrites them in between.
int32_t g_runningMapEventId = -1;
int32_t g_runningCommonEventId = -1;
int32_t g_runningLine = 0;

namespace {

constexpr int32_t RUN_BRANCH_STATES = 50;  // the states a new run starts from 0
// Waiting takes g_frameMultiplier off per call, so with a multiplier of 1 the run rests for three
// calls (3, 2, 1), the first in the same Update that hit the budget.
constexpr int32_t BUDGET_SLEEP_FRAMES = 3;
// Up to this editor version Escape ends a text field even when textFieldNoEscape is set.
constexpr int32_t OLDEST_ESCAPE_VERSION = 202;
// Below this version the run's map number applies to self variables read by common events too, not
// just by map events.
constexpr int32_t MAP_SELF_OVERRIDE_VERSION = 317;
constexpr int32_t AUTO_START = COMMON_START_AUTO;

// What the auto-start test reads of a common event: its number and start
// condition, without its commands (the run takes them from the list).
CommonEvent AutoStartCopy(const CommonEvent& event) {
  CommonEvent copy;
  copy.commands.clear();
  copy.number = event.number;
  copy.name = event.name;
  copy.trigger = event.trigger;
  copy.conditionVariable = event.conditionVariable;
  copy.compareValue = event.compareValue;
  copy.returnSlot = event.returnSlot;
  return copy;
}
constexpr int32_t MAX_CHOICE_ROWS = 10;

// Address forms relative to the running event.
bool IsThisEventSelf(int32_t id) { return id >= 1'100'000 && id <= 1'199'999; }
bool IsThisCommonSelf(int32_t id) { return id >= 1'600'000 && id <= 1'699'999; }
bool IsThisEventInfo(int32_t id) { return id >= 9'190'000 && id <= 9'199'999; }

void CloseMessageWindow() {
  if (g_messageWindow) {
    g_messageWindow->Close();
    return;
  }
  // With no window open, a temporary one is built so that Close still runs with whatever it does
  // outside the window object.
  Vizu_MessageWindow window;
  window.Close();
}

void CloseChoiceWindow() {
  if (g_choiceWindow) {
    g_choiceWindow->Close();
    return;
  }
  Vizu_ChoiceWindow window;
  window.Close();
}

// Returns the element of g_mapEvents itself, so changes through the pointer reach the live event.
// Null when no event has the ID.
Vizu_Event* FindMapEvent(int32_t id) {
  for (Vizu_Event& event : g_mapEvents)
    if (event.id == id) return &event;
  return nullptr;
}

bool AnyForcedRoute() {
  if (g_player.forcedRouteActive) return true;
  for (const Vizu_Character& follower : g_followers)
    if (follower.forcedRouteActive) return true;
  for (const Vizu_Event& event : g_mapEvents)
    if (event.forcedRouteActive) return true;
  return false;
}

// Text typed into a field as processed text holds it: 0x01 bytes dropped,
// a backslash as the literal-backslash token.
std::string TypedTextAsProcessed(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    // The token is framed by 0x01 bytes, so a typed one could be read as part of a token. For
    // example a, backslash, b becomes a, 01 02 01, b.
    if (c == '\x01') continue;
    if (c == '\\')
      out += "\x01\x02\x01";
    else
      out += c;
  }
  return out;
}

}  // namespace

// The shared cell holds this object's address until the destructor sets it to null, so a holder of
// the cell can tell that the interpreter is gone.
Vizu_Interpreter::Vizu_Interpreter() : self_(std::make_shared<Vizu_Interpreter*>(this)) {}

// The copy starts without a parent, a window wait or a download wait, and with a self_ cell of its
// own. The open text field is not taken over, though its target and kept text are.
Vizu_Interpreter::Vizu_Interpreter(const Vizu_Interpreter& other)
    : ParallelRun(other),
      isMain(other.isMain),
      depth(other.depth),
      line(other.line),
      waitWindow(false),
      waitAllRoutes(other.waitAllRoutes),
      waitKeyInput(other.waitKeyInput),
      mapNumber(other.mapNumber),
      eventId(other.eventId),
      commonEventNumber(other.commonEventNumber),
      waitFrames(other.waitFrames),
      parent(nullptr),
      branchStates(other.branchStates),
      ownCommands(other.ownCommands),
      autoStartEvents(other.autoStartEvents),
      loopIndents(other.loopIndents),
      loopCounts(other.loopCounts),
      keyHeldAtStart(other.keyHeldAtStart),
      padHeldAtStart(other.padHeldAtStart),
      textFieldTarget(other.textFieldTarget),
      textFieldText(other.textFieldText),
      textFieldNoEscape(other.textFieldNoEscape),
      keyTestCode(other.keyTestCode),
      waitDownload(0),
      waitCharacter(other.waitCharacter),
      isParallel(other.isParallel),
      returnTarget(other.returnTarget),
      returnSource(other.returnSource),
      waitScroll(other.waitScroll),
      source_(other.source_),
      sharedCommonEvent_(other.sharedCommonEvent_),
      self_(std::make_shared<Vizu_Interpreter*>(this)) {
  for (const auto& child : other.children) {
    auto copy = std::make_unique<Vizu_Interpreter>(*child);
    // The copy constructor leaves the parent null, so it is linked here; ChainDepth counts its
    // levels through this pointer.
    copy->parent = this;
    children.push_back(std::move(copy));
  }
}

Vizu_Interpreter::~Vizu_Interpreter() {
  // A field still open when the interpreter goes away gives its target the kept text back; what
  // was typed is dropped.
  if (textField) {
    g_runState.textInputActive = 0;
    textField.reset();
    g_variables.StoreOwnedSystemValue(TEXT_FIELD_STATE_VALUE, TEXT_FIELD_GONE);
    SetVariableString(textFieldTarget, textFieldText);
  }
  CloseOwnedWindows();
  children.clear();
  // This is a plain pointer and would dangle after the destructor.
  if (g_runState.currentInterpreter == this) g_runState.currentInterpreter = nullptr;
  *self_ = nullptr;
  *downloadWaitCell_ = nullptr;
}

std::unique_ptr<ParallelRun> Vizu_Interpreter::Clone() const { return std::make_unique<Vizu_Interpreter>(*this); }

// Null when the box is empty or holds another kind of ParallelRun.
Vizu_Interpreter* AsInterpreter(const InterpreterBox& box) { return dynamic_cast<Vizu_Interpreter*>(box.get()); }

void Vizu_Interpreter::CloseOwnedWindows() {
  if (g_runState.messageOwner.get() == this) CloseMessageWindow();
  if (g_runState.choiceOwner.get() == this) CloseChoiceWindow();
}

// Null without a list or with the line outside it, as after Terminate, which sets the line to -1.
const EventCommand* Vizu_Interpreter::currentCommand() const {
  const std::vector<EventCommand>* list = commands();
  if (!list || line < 0 || line >= static_cast<int32_t>(list->size())) return nullptr;
  return &(*list)[static_cast<size_t>(line)];
}

void Vizu_Interpreter::UseOwnCommands() { source_ = ListSource::Own; }

// Stores the event's number rather than a pointer to its list.
void Vizu_Interpreter::UseCommonEventCommands(int32_t number) {
  source_ = ListSource::CommonEvent;
  sharedCommonEvent_ = number;
}

int32_t Vizu_Interpreter::ChainDepth() const {
  int32_t levels = 0;
  for (const Vizu_Interpreter* p = parent; p; p = p->parent) ++levels;
  return levels;
}

void Vizu_Interpreter::Reset(bool main) {
  textField.reset();  // the field closes without writing its text
  depth = 0;
  isMain = main;
  if (main) {
    autoStartEvents.clear();
    for (const CommonEvent& event : g_commonEvents)
      if (event.startKind() == AUTO_START) autoStartEvents.push_back(AutoStartCopy(event));
  }
  Clear();
}

// Leaves ownCommands, line and autoStartEvents as they are. SetupStartingEvent relies on this: it
// fills ownCommands before the call and walks autoStartEvents across it.
void Vizu_Interpreter::Clear() {
  mapNumber = 0;
  eventId = -1;
  commonEventNumber = -1;
  waitWindow = waitAllRoutes = waitKeyInput = false;
  waitFrames = 0;
  source_ = ListSource::None;
  CloseOwnedWindows();
  children.clear();
  ClearBranchStatesOfRun();
  loopIndents.clear();
  loopCounts.clear();
  keyHeldAtStart = padHeldAtStart = 0;
  returnTarget = returnSource = 0;
}

// Entries from index 50 on keep their values from one run to the next.
void Vizu_Interpreter::ClearBranchStatesOfRun() {
  std::fill(branchStates.begin(), branchStates.begin() + RUN_BRANCH_STATES, 0);
}

void Vizu_Interpreter::Terminate() {
  source_ = ListSource::None;
  line = -1;
  loopIndents.clear();
  loopCounts.clear();
  // During a reset the run just stops; the map events are not touched.
  if (g_runState.resetInProgress) return;
  if (!isMain || depth != 0 || eventId < 0) return;
  Vizu_Event* event = FindMapEvent(eventId);
  if (!event) return;
  // Undoes what SetupStartingEvent did when it turned the event toward the player. A
  // restoreDirection of 0 means there is nothing to restore.
  if (event->stopCountAlways) {
    event->stopCountAlways = 0;
    if (!event->directionFix && event->restoreDirection != 0) event->direction = event->restoreDirection;
  }
  eventId = -1;
}

// Remembers the current map as the run's own, which GetValue later uses for self variables. Clear
// has to come first, since it would wipe the values set here.
void Vizu_Interpreter::StartRun(int32_t number, int32_t eventIdOfRun) {
  mapNumber = g_map.mapId;
  eventId = eventIdOfRun;
  commonEventNumber = number;
  UseOwnCommands();
  line = 0;
  ClearBranchStatesOfRun();
}

void Vizu_Interpreter::StartCommonEventRun(int32_t number, int32_t eventIdOfRun) {
  StartRun(number, eventIdOfRun);
  // The list runs where it is held, as a called common event's does: a copy
  // of a list of a million commands would be hundreds of MB. Nothing changes
  // a loaded list's commands but a reload, which resets this interpreter.
  std::vector<EventCommand>().swap(ownCommands);
  // StartRun has selected the own list, so this choice must follow it.
  UseCommonEventCommands(number);
}

// Starts at most one run per call, in a fixed order: the reserved common event, then the first map
// event asking to start, then the first auto-start common event whose condition holds.
void Vizu_Interpreter::SetupStartingEvent() {
  if (g_map.refreshRequested) g_map.RefreshEvents();
  const int32_t reserved = g_runState.startingEventMark;
  if (reserved >= 0) {
    // Taken back before the range check, so a bad number is not tried again on the next call.
    g_runState.startingEventMark = -1;
    // A reservation that names no common event is dropped.
    if (reserved >= static_cast<int32_t>(g_commonEvents.size())) return;
    // Clear sets eventId to -1, so the event the reserved run belongs to is saved across it.
    const int32_t keptEvent = eventId;
    Clear();
    StartCommonEventRun(reserved, keptEvent);
    return;
  }
  for (Vizu_Event& event : g_mapEvents) {
    // An event being erased, or erased until the map is loaded again, does
    // not start (its erase count is back at -1 once the fade is over).
    if (!event.startRequested || event.eraseLeft != -1 || event.erased != 0) continue;
    // An auto event keeps its request and can start again after its run; for other triggers the
    // request is used up here.
    if (event.trigger != TRIGGER_AUTO) {
      event.startRequested = 0;
      // The direction is saved just once: a second start before Terminate would otherwise store
      // the already turned direction.
      if (!event.stopCountAlways) {
        event.restoreDirection = event.direction;
        event.TurnTowardPlayer();
        event.stopCountAlways = 1;
      }
    }
    ownCommands = event.commands;
    Clear();
    StartRun(-1, event.id);
    return;
  }
  for (const CommonEvent& event : autoStartEvents) {
    int32_t variable = event.conditionVariable;
    // Rebases the address onto the tested event: for common event 12, 1,600,007 becomes 7 + 1,200
    // + 15,000,000 = 15,001,207.
    if (IsThisCommonSelf(variable)) variable = variable % 100 + event.number * 100 + 15'000'000;
    const int32_t value = g_variables.GetNumber(variable);
    const int32_t c = event.compareValue;
    bool holds = false;
    switch (event.conditionOperator()) {
      case 0: holds = value > c; break;
      case 1: holds = value >= c; break;
      case 2: holds = value == c; break;
      case 3: holds = value <= c; break;
      case 4: holds = value < c; break;
      case 5: holds = value != c; break;
      // Holds when all bits of c are set in the value: with c = 6, 7 passes and 5 does not. With c
      // = 0 it holds for any value.
      case 6: holds = (value & c) == c; break;
      default: break;
    }
    if (!holds) continue;
    // A copy whose event is gone (the list is rebuilt before every reset, so
    // only a damaged state gets here) does not start.
    if (static_cast<size_t>(event.number) >= g_commonEvents.size()) continue;
    Clear();
    StartCommonEventRun(event.number, -1);
    return;
  }
}

void Vizu_Interpreter::ReportBudget() {
  const int64_t elapsed = (InterpreterClockMicros() - g_runState.frameStamps[0]) / 1000;
  const int32_t n = g_frameMultiplier;
  std::string detail;
  // The time is added to the report from 17 ms per frame multiplier, while the advice names 16:
  // with a multiplier of 2, from 34 ms, advising 32.
  if (elapsed >= 17 * static_cast<int64_t>(n))
    detail = FormatCatalogText(
        "1フレームの処理時間が %d msになっています、1フレームの処理はなるべく%dms以下にしてください",
        {static_cast<int32_t>(elapsed), 16 * n});
  ReportError(true, GetCatalogText("1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります"),
              detail, BuildErrorLocation());
}

// True means this run may go on in the same Update, either because it has no child or because the
// child has just finished. The child is kept while it runs or when the frame stops.
bool Vizu_Interpreter::RunChild() {
  Vizu_Interpreter* running = child();
  if (!running) return true;
  running->Update();
  if (g_stopFrame || g_runState.sceneNumber <= 0) return false;
  if (running->Running()) return false;
  if (returnTarget != 0) {
    // Slots 5 to 9 of a common event's self variables are strings, so a source such as 15,001,207
    // (slot 7) is passed back as text. A returnTarget of 0 asks for no value.
    if (returnSource % 100 >= 5 && returnSource % 100 <= 9)
      SetVariableString(returnTarget, GetStringValue(returnSource));
    else
      SetVariable(returnTarget, GetValue(returnSource));
    returnTarget = returnSource = 0;
  }
  children.clear();
  return true;
}

// True once the field is closed and its target written. Until then Update returns early, so no
// command runs while the player types.
bool Vizu_Interpreter::FinishTextField() {
  const bool esc = g_input.escPressed != 0;
  const bool ret = g_input.simEnterKey != 0;
  const int32_t state = textField->State();
  const bool finished = (g_editorVersion <= OLDEST_ESCAPE_VERSION && esc) || (textFieldNoEscape == 0 && esc) ||
                        ret || state != TEXT_FIELD_EDITING;
  if (!finished) return false;
  g_runState.textInputActive = 0;
  // Escape comes before Enter when both are down in one frame: the target gets the kept text back
  // without the typed part.
  if (esc || state == TEXT_FIELD_CANCELLED) {
    textField.reset();
    g_variables.StoreOwnedSystemValue(TEXT_FIELD_STATE_VALUE, TEXT_FIELD_GONE);
    SetVariableString(textFieldTarget, textFieldText);
    textFieldNoEscape = 0;
    return true;
  }
  g_variables.StoreOwnedSystemValue(TEXT_FIELD_STATE_VALUE, TEXT_FIELD_DONE);
  // Typed text that is not UTF-8 is taken as the game's code page, as every
  // other text from outside is, before it can name a file or reach a window.
  std::string typed = textField->Text();
  if (!IsValidUtf8(typed)) typed = AnsiToUtf8(typed, GameLocaleName());
  textField.reset();
  // The kept text (the target's text for an append) goes first.
  textFieldText += TypedTextAsProcessed(typed);
  SetVariableString(textFieldTarget, textFieldText);
  return true;
}

// The waits are tested in a fixed order and the first that holds ends the call, so waitFrames does
// not count down while an earlier one holds. Finished route and scroll waits clear themselves and
// fall through.
bool Vizu_Interpreter::Waiting() {
  if (waitDownload != 0) return true;
  if (waitWindow) return true;
  if (g_runState.transferBusy && g_runState.captureRequest) return true;
  if (waitCharacter != NO_WAIT_CHARACTER) {
    // The move-route command's character operand, kept in the wait: the
    // line has moved past the command by now.
    Vizu_Character* character = GetCharacter(waitCharacter);
    if (character && character->forcedRouteActive) return true;
    waitCharacter = NO_WAIT_CHARACTER;
  }
  if (waitAllRoutes) {
    if (AnyForcedRoute()) return true;
    waitAllRoutes = false;
  }
  if (waitScroll) {
    if (g_map.scrollRestX > 0 || g_map.scrollRestY > 0) return true;
    waitScroll = false;
  }
  if (waitKeyInput) {
    UpdateKeyInputWait();
    // Holds for this call even if the key wait has just ended, so the run continues at the next
    // Update at the earliest.
    return true;
  }
  if (waitFrames > 0) {
    // With a multiplier of 2, a wait of 3 goes to 1 and then -1, and is over after two calls.
    waitFrames -= g_frameMultiplier;
    return true;
  }
  if (g_runState.transferPending && g_runState.transferMap != g_map.mapId) return true;
  return g_runState.sceneNumber == SCENE_RESTART;
}

void Vizu_Interpreter::Update() {
  if (g_stopFrame) return;
  g_runningMapEventId = eventId;
  g_runningCommonEventId = commonEventNumber;
  g_runningLine = line;
  for (;;) {
    // The counter is shared, so the passes of parents, children and other interpreters add up to
    // one budget.
    if (++g_runState.commandCounter > COMMAND_BUDGET) {
      ReportBudget();
      waitFrames = BUDGET_SLEEP_FRAMES;
      g_runState.commandCounter = 0;
    }
    if (!RunChild()) return;
    if (textField && !FinishTextField()) return;
    if (Waiting()) return;
    if (!Running()) {
      if (isMain && depth == 0) SetupStartingEvent();
      // Nothing was found to start, or this is not the top-level main run.
      if (!Running()) return;
    }
    g_runningMapEventId = eventId;
    g_runningCommonEventId = commonEventNumber;
    g_runningLine = line;
    // Asks for an event refresh whenever commands are about to run; SetupStartingEvent carries it
    // out before it scans for events.
    g_map.refreshRequested = 1;
    g_runState.currentInterpreter = this;
    // Only the misses of the commands run here are this run's to report, also
    // when they end in a wait: a read outside every interpreter (the map's
    // set-up) has reported itself.
    g_dbAccessError = 0;
    const bool goOn = ExecuteCommands() != 0;
    if (g_runState.sceneNumber <= 0) return;
    if (g_dbAccessError >= 1) {
      ReportError(false,
                  FormatCatalogText("Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました",
                                    {eventId, commonEventNumber, line}),
                  "", "");
      g_dbAccessError = 0;
    }
    // The line stays where ExecuteCommands left it; it is moved on just when the loop continues.
    if (!goOn || g_stopFrame) return;
    ++line;
  }
}

int32_t Vizu_Interpreter::GetValue(int32_t id) {
  // Numbers below 1,000,000, negative ones included, are literal values and not IDs.
  if (id < 1'000'000) return id;
  // For event 12, 1,100,003 becomes 3 + 120 + 1,000,000 = 1,000,123.
  if (IsThisEventSelf(id))
    id = id % 10 + eventId * 10 + 1'000'000;
  else if (IsThisCommonSelf(id))
    id = id % 100 + commonEventNumber * 100 + 15'000'000;
  else if (IsThisEventInfo(id))
    id = id % 10 + eventId * 10 + 9'100'000;
  // Set right before the read because the store treats it as one-shot. Self variables thus belong
  // to the map the run started on, even after a transfer.
  if (commonEventNumber == -1 || g_editorVersion < MAP_SELF_OVERRIDE_VERSION) g_variables.selfMapOverride = mapNumber;
  return g_variables.GetNumber(id);
}

// Has no literal shortcut as GetValue does: a small number goes to the store as an ID.
std::string Vizu_Interpreter::GetStringValue(int32_t id) {
  if (IsThisCommonSelf(id))
    id = id % 100 + commonEventNumber * 100 + 15'000'000;
  else if (IsThisEventInfo(id))
    id = id % 10 + eventId * 10 + 9'100'000;
  if (commonEventNumber == -1 || g_editorVersion < MAP_SELF_OVERRIDE_VERSION) g_variables.selfMapOverride = mapNumber;
  return g_variables.GetString(id);
}

// The operand may itself be a variable ID, so the same operand can name another character later.
// -1 is the running event, -2 the player, and -3 to -7 are followers 0 to 4, so -5 gives index 2.
Vizu_Character* Vizu_Interpreter::GetCharacter(int32_t operand) {
  const int32_t v = GetValue(operand);
  if (v < -7) return nullptr;
  if (v <= -3) return &g_followers[static_cast<size_t>(-v - 3)];
  if (v == -2) return &g_player;
  if (v == -1) return eventId == -1 ? nullptr : FindMapEvent(eventId);
  return FindMapEvent(v);
}

void Vizu_Interpreter::SkipToSameIndent() {
  const std::vector<EventCommand>* list = commands();
  const EventCommand* command = currentCommand();
  if (!list || !command) return;
  const int32_t last = static_cast<int32_t>(list->size()) - 1;
  for (int32_t i = line + 1; i <= last; ++i) {
    if ((*list)[static_cast<size_t>(i)].indent == command->indent) {
      line = i - 1;
      return;
    }
  }
  // No later command at this indent (a damaged list): stop at the last one.
  line = last - 1;
}

// Unpacks the flags by four bits each: row count, setting plus 2, window flags. 0x234 gives 4
// rows, setting 1 and flags 2. Returns true when there are choices to wait for.
bool Vizu_Interpreter::SetupChoices(const EventCommand& command) {
  Vizu_RunState& rs = g_runState;
  const int32_t flags = command.arguments.size() > 1 ? command.arguments[1] : 0;
  rs.choiceByte = 0;
  rs.choiceRowCount = std::min(flags & 15, MAX_CHOICE_ROWS);
  // The rows are shared between commands, so leftovers of a longer earlier list are cleared first.
  for (std::string& row : rs.choiceRows) row.clear();
  rs.choiceText.clear();
  bool anyRow = false;
  const size_t rows = std::min(command.strings.size(), static_cast<size_t>(MAX_CHOICE_ROWS));
  for (size_t i = 0; i < rows; ++i) {
    // A row is laid out every frame in its window, as a message is, and
    // bounded as its text is.
    rs.choiceRows[i] = TheTextServices().ExpandEscapeCodes(command.strings[i], eventId, commonEventNumber, mapNumber,
                                                           false, false, std::nullopt, std::nullopt, false,
                                                           MESSAGE_TEXT_MAX_BYTES);
    rs.choiceText += rs.choiceRows[i] + "\n";
    anyRow = anyRow || !rs.choiceRows[i].empty();
  }
  waitWindow = true;
  rs.choiceSetting = ((flags >> 4) & 15) - 2;
  rs.choiceFlags = (flags >> 8) & 15;
  const int32_t indent = command.indent;
  rs.choiceWait = indent;
  rs.choiceOwner = Handle();
  // With every row empty there is nothing to choose: the wait is undone and the branch state at
  // this indent gets the raw setting bits, 3 for a setting of 1.
  if (!anyRow) {
    rs.choiceByte = 1;
    rs.messageByte2 = 0;
    rs.choiceText.clear();
    if (indent >= 0 && indent < BRANCH_STATE_COUNT) branchStates[static_cast<size_t>(indent)] = rs.choiceSetting + 2;
    waitWindow = false;
    return false;
  }
  return true;
}
