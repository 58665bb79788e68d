#pragma once
// The event interpreter: runs one command list (a map event's page or a
// common event) line by line, many lines a frame, until a command asks it to
// wait or the list ends. The main interpreter, each map event's, each
// parallel common event's, and the child of a call are all one of these.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/common_event.h"
#include "data/common_events_file.h"
#include "data/data_host.h"
#include "data/event_command.h"
#include "interpreter/text_input_field.h"
#include "net/download_wait.h"
#include "state/interpreter_handle.h"

class Vizu_Character;
class InterpreterBox;
struct VariableOperation;

inline constexpr int32_t COMMAND_BUDGET = 5'000'000;
inline constexpr int32_t BRANCH_STATE_COUNT = 500;
inline constexpr int32_t BRANCH_CLOSED = -100;
inline constexpr int32_t ENDLESS_LOOP_COUNT = 2'000'000'000;
inline constexpr int32_t NO_WAIT_CHARACTER = -1000;
// Calls nest at most this deep; deeper calls are refused.
inline constexpr int32_t MAX_CALL_DEPTH = 500;

// Where the running command is, published before every command for error
// reports and logs.
extern int32_t g_runningMapEventId;
extern int32_t g_runningCommonEventId;
extern int32_t g_runningLine;
// The value watch and the picture watch of the debug text: the watched
// numbers, kept for the whole run.
extern std::map<int32_t, int32_t> g_watchedPictures;
extern std::map<int32_t, int32_t> g_watchedVariables;
// The ".common" files loaded this run: file name -> number of its first event.
extern std::map<std::string, int32_t> g_commonFileCache;

class Vizu_Interpreter final : public ParallelRun {
 public:
  Vizu_Interpreter();
  // A copy runs the same list from the same line on its own: its list, its
  // children (cloned, pointing back at the copy); it holds no text field,
  // no window and no download wait.
  Vizu_Interpreter(const Vizu_Interpreter& other);
  Vizu_Interpreter& operator=(const Vizu_Interpreter&) = delete;
  ~Vizu_Interpreter() override;

  // ParallelRun.
  void Update() override;
  void Clear() override;
  void Reset(bool main) override;
  bool Running() const override { return source_ != ListSource::None; }
  void DrawKeyInputField() override;
  std::unique_ptr<ParallelRun> Clone() const override;

  void Terminate();
  void SetupStartingEvent();

  // The list in use (nullptr when idle) and the command at `line`.
  const std::vector<EventCommand>* commands() const;
  const EventCommand* currentCommand() const;
  // Runs the own copy, common event `number`'s shared list, or nothing.
  void UseOwnCommands();
  void UseCommonEventCommands(int32_t number);
  void StopCommands() { source_ = ListSource::None; }

  int32_t GetValue(int32_t operand);
  std::string GetStringValue(int32_t operand);
  Vizu_Character* GetCharacter(int32_t operand);
  void SkipToSameIndent();
  bool SetupChoices(const EventCommand& command);
  // The move-route command's route with its operands read for the target
  // character (self-variable references rewritten to the target's).
  MoveRoute ResolveRouteOperands();
  // Runs commands from the current line on (the dispatcher): 0 to stop for
  // this frame and run the same line again, 1 done. A command whose request
  // for memory fails ends there (reported with its place) and counts as done.
  uint8_t ExecuteCommands();

  // Flow control.
  void BreakLoop();
  uint8_t CommandEraseEvent();
  void CommandEndVizu();
  uint8_t CommandJumpToLabel();
  // Calls.
  uint8_t CommandCallCommonEvent();
  uint8_t CommandCallCommonEventByName();
  // Handlers of the other commands (interpreter_handlers.cpp): each answers
  // 1 until its command is built.
  uint8_t CommandMessage();
  uint8_t CommandSetString();
  uint8_t CommandKeyInput();
  // Reads the key-input command's device into its variable: at once, or
  // once a frame while waitKeyInput holds.
  void UpdateKeyInputWait();
  uint8_t CommandSetVariablePlus();
  uint8_t CommandSimulateKeys();
  uint8_t CommandLockKeys();
  uint8_t CommandMovePlace();
  uint8_t CommandSound();
  uint8_t CommandPicture();
  uint8_t CommandScreenTone();
  uint8_t CommandRunTransition();
  uint8_t CommandMoveRoute();
  uint8_t CommandSaveLoad();
  uint8_t CommandReadSaveData();
  uint8_t CommandWriteSaveData();
  uint8_t CommandChangeChip();
  uint8_t CommandDatabase();
  uint8_t CommandDatabaseCsv();
  uint8_t CommandDatabaseInsert();
  uint8_t CommandDownload();
  uint8_t CommandCharacterOperation();
  uint8_t CommandScrollScreen();
  uint8_t CommandEffect();
  uint8_t CommandSystem();
  // Variable operation (121) and branches (111, 112): command_variable.cpp,
  // command_conditions.cpp. Earlier notes call them CommandSetVariable,
  // CommandBranchNumber and CommandBranchString.
  uint8_t CommandVariable();
  uint8_t CommandConditionNumber();
  uint8_t CommandConditionString();
  // The fast codes of the pre-compiler that run a prepared number branch,
  // calculation or database operation (fast_codes.cpp).
  void RunFastBranch(const EventCommand& command);
  void RunFastCalc(const EventCommand& command);
  void RunFastAssign(const EventCommand& command);
  void RunFastDatabase(const EventCommand& command);
  // A number operand of the variable operation: its value, or the leading
  // integer of the text it names.
  int32_t NumberOfOperand(int32_t operand);
  // Debug text and the writers of variables on the running event's behalf.
  uint8_t CommandDebugText();
  void SetVariable(int32_t id, int32_t value);
  void SetVariableString(int32_t id, const std::string& text);

  // A handle that goes empty when this interpreter dies.
  InterpreterHandle Handle() const { return InterpreterHandle(self_); }
  // What the download job holds to end this interpreter's download wait;
  // revoked when this interpreter dies.
  DownloadWaitToken DownloadWaitHandle() const { return downloadWaitCell_; }
  Vizu_Interpreter* child() const { return children.empty() ? nullptr : children.front().get(); }
  // Number of interpreters from the top one down to this one, less one.
  int32_t ChainDepth() const;
  // Whether this is the main interpreter's own top level.
  bool IsMainTop() const { return isMain && depth == 0 && parent == nullptr; }

  bool isMain = false;
  int32_t depth = 0;
  int32_t line = 0;
  bool waitWindow = false;
  bool waitAllRoutes = false;
  bool waitKeyInput = false;
  int32_t mapNumber = 0;
  int32_t eventId = 0;
  int32_t commonEventNumber = 0;
  int32_t waitFrames = 0;
  std::vector<std::unique_ptr<Vizu_Interpreter>> children;
  Vizu_Interpreter* parent = nullptr;
  std::array<int32_t, BRANCH_STATE_COUNT> branchStates{};
  std::vector<EventCommand> ownCommands;
  // Their number and start condition (the commands run from g_commonEvents).
  std::vector<CommonEvent> autoStartEvents;
  std::vector<int32_t> loopIndents;
  std::vector<int32_t> loopCounts;
  int32_t keyHeldAtStart = 0;
  int32_t padHeldAtStart = 0;
  std::unique_ptr<TextInputField> textField;  // move-only: copies hold none
  int32_t textFieldTarget = 0;
  std::string textFieldText;
  int32_t textFieldNoEscape = 0;
  int32_t keyTestCode = 0;
  int32_t waitDownload = 0;
  int32_t waitCharacter = NO_WAIT_CHARACTER;
  int32_t isParallel = 0;
  int32_t returnTarget = 0;
  int32_t returnSource = 0;
  bool waitScroll = false;

 private:
  enum class ListSource { None, Own, CommonEvent };

  // The steps of Update.
  bool RunChild();
  bool FinishTextField();
  bool Waiting();
  void ReportBudget();
  void StartRun(int32_t commonEventNumber, int32_t eventIdOfRun);
  // StartRun for a reserved or auto-start common event, on its held list.
  void StartCommonEventRun(int32_t commonEventNumber, int32_t eventIdOfRun);
  void ClearBranchStatesOfRun();
  void CloseOwnedWindows();
  // The commands that never call out of the interpreter, so that the list
  // cannot change while they run: the pre-compiler's jumps and counted loop
  // ends, and its calculations and number branches whose operands are
  // literals or current cells. Runs the command when it is one of them.
  bool RunWithoutCallingOut(const EventCommand& command);
  // After such a command: counts it and runs the ones that follow it straight
  // from `list`, as long as they are such commands. Ends when the frame's
  // command budget ran out, when the next line lies outside the list (`line`
  // at the last command run), or at another command (`line` at it, not run).
  enum class StretchEnd { Budget, OutOfList, OtherCommand };
  StretchEnd RunStretch(const std::vector<EventCommand>& list);
  // The dispatch loop of ExecuteCommands.
  uint8_t RunCommands();
  // One dispatch loop's inline cases.
  void ContinueLoopAt(int32_t indent);
  uint8_t ReserveEvent();
  void ChangeChipSetting();
  void ChangeTileset();
  void ShakeScreen();
  void CaseTest(bool withSlots);
  uint8_t PrepareTransition();
  void SetTransition();
  void FreezeMapView();
  // Parts of the variable operation and the number branch.
  bool RunPreparedVariable(const EventCommand& command);
  // One variable of the operation: `address` is the left side's, or the next
  // of a range (the database form ignores it).
  bool RunVariableStep(const EventCommand& command, const VariableOperation& op, int32_t address);
  bool RunVariableStringStep(const EventCommand& command, const VariableOperation& op, int32_t target);
  void RunPreparedBranch(const EventCommand& command);
  void SetBranchState(int32_t indent, int32_t state);
  // Calls.
  void StartCommonEventChild(int32_t number, int32_t flags, const EventCommand& command);
  uint8_t CallMapEventPage(int32_t target);
  bool LoadCommonFile(const std::string& name, int32_t& number);
  // Relative-form rewrite of the writers; false after the missing-event report.
  bool RewriteWriteAddress(int32_t& id, bool numberForms);

  ListSource source_ = ListSource::None;
  int32_t sharedCommonEvent_ = -1;
  std::shared_ptr<Vizu_Interpreter*> self_;
  // Points at waitDownload (a copy makes its own).
  std::shared_ptr<int32_t*> downloadWaitCell_ = std::make_shared<int32_t*>(&waitDownload);
};

// The interpreter in a box, or nullptr when it holds none or another kind.
Vizu_Interpreter* AsInterpreter(const InterpreterBox& box);

// The location of the running command for error reports, and the chain of
// calls that led to an interpreter (upward: from it to the top; downward:
// from the top to the deepest child).
std::string BuildErrorLocation();
std::string BuildCallChainText(const Vizu_Interpreter* interpreter, bool upward);

// How the key-input field is drawn now: the system state's place and font,
// the system database's colours.
TextFieldLook CurrentTextFieldLook();

// Inline: the dispatcher asks for the list before every command.
inline const std::vector<EventCommand>* Vizu_Interpreter::commands() const {
  switch (source_) {
    case ListSource::Own:
      return &ownCommands;
    case ListSource::CommonEvent:
      if (sharedCommonEvent_ >= 0 && static_cast<size_t>(sharedCommonEvent_) < g_commonEvents.size())
        return &g_commonEvents.data()[sharedCommonEvent_].commands;
      return nullptr;
    case ListSource::None:
      break;
  }
  return nullptr;
}

// Resets the watches and the ".common" table, as a fresh process has them.
void ResetInterpreterGlobals();
