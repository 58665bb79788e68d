// The save and load commands: save the game to a file or load one (220),
// read a variable out of a save file (221), change a variable inside one
// (222). They work out which file is meant, keep it inside the game folder,
// and hand the rest to the save manager through the save services.
#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/catalog_format.h"
#include "interpreter/command_operands.h"
#include "interpreter/game_path_check.h"
#include "interpreter/services/save_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"
#include "save/save_manager.h"
#include "state/saved_input_locks.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "text/token_conversions.h"

namespace {

constexpr const char* DEFAULT_SAVE_TEXT = "Save/SaveData";
constexpr const char* NOT_A_STRING = "<<ERROR>>";
constexpr int32_t OPERATION_SAVE = 0, OPERATION_LOAD = 1, OPERATION_REPLAY = 2;
constexpr int32_t ADDRESS_IS_OPERAND = 0x1;

// The save manager's pair: a slot with the default text, or a text with
// slot 0.
struct SaveFile {
  int32_t slot = 0;
  std::string text = DEFAULT_SAVE_TEXT;
};

// The literal-backslash tokens become backslashes, then every run of
// backslashes becomes one.
std::string NormaliseSaveText(const std::string& raw) {
  const std::string text = UnescapeBackslashTokens(raw);
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '\\' || out.empty() || out.back() != '\\') out.push_back(c);
  return out;
}

SaveFile FileOfSlot(int32_t slot) { return {slot, DEFAULT_SAVE_TEXT}; }
SaveFile FileOfText(const std::string& text) { return {0, NormaliseSaveText(text)}; }

// A text that would leave the game folder (or is too long) is reported, and
// so is a text whose file does (a link there leading out, in any letter
// case); false then.
bool FileStaysInside(const SaveFile& file) {
  if (!AcceptGamePath(file.text)) return false;
  const std::string path = Vizu_SaveManager::MakeSavePath(file.slot, file.text);
  return AcceptGamePath(path.substr(std::min(path.size(), g_vizuFolder.size())), file.text);
}

}  // namespace

uint8_t Vizu_Interpreter::CommandSaveLoad() {
  const EventCommand command = *currentCommand();
  SaveServices& saves = TheSaveServices();
  // Variables changed in save files by earlier commands reach the disk first.
  saves.FlushPendingSaves();
  const int32_t fileOperand = ArgumentOr0(command, 2);
  const std::string named = GetStringValue(fileOperand);
  const SaveFile file = named == NOT_A_STRING ? FileOfSlot(GetValue(fileOperand)) : FileOfText(named);
  if (!FileStaysInside(file)) return 1;

  switch (ArgumentOr0(command, 1)) {
    case OPERATION_SAVE:
      CopyInputLocksToSave(g_input, g_system.savedInputLocks);
      saves.SaveToSlot(file.slot, file.text);
      break;
    case OPERATION_LOAD: {
      if (isParallel >= 1) {
        ReportError(true, GetCatalogText("【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！"),
                    BuildErrorLocation(), "");
        break;
      }
      if (!saves.LoadSaveFile(file.slot, true, false, file.text)) break;
      saves.StartLoadTransition(*this);
      // The event that loaded stops: this interpreter, the ones that called
      // it, and the main interpreter (the load kept it alive).
      for (Vizu_Interpreter* run = this; run; run = run->parent) run->StopCommands();
      if (Vizu_Interpreter* main = AsInterpreter(g_system.interpreter)) main->StopCommands();
      g_stopFrame = 1;
      break;
    }
    case OPERATION_REPLAY:
      if (saves.LoadSaveFile(file.slot, false, true, file.text)) g_stopFrame = 1;
      break;
    default: break;
  }
  return 1;
}

namespace {

// The file and the variable address of the read and write commands.
struct SaveVariable {
  SaveFile file;
  int32_t address = 0;
};

SaveVariable SaveVariableOf(Vizu_Interpreter& interpreter, const EventCommand& command) {
  const int32_t fileOperand = ArgumentOr0(command, 2);
  SaveVariable target;
  target.file = Vizu_Variables::IsNumberId(fileOperand) ? FileOfSlot(interpreter.GetValue(fileOperand))
                                                          : FileOfText(interpreter.GetStringValue(fileOperand));
  target.address = ArgumentOr0(command, 3);
  if (command.arguments.size() >= 5 && (command.arguments[4] & ADDRESS_IS_OPERAND))
    target.address = interpreter.GetValue(target.address);
  return target;
}

}  // namespace

uint8_t Vizu_Interpreter::CommandReadSaveData() {
  const EventCommand command = *currentCommand();
  const SaveVariable source = SaveVariableOf(*this, command);
  if (!FileStaysInside(source.file)) return 1;
  SaveServices& saves = TheSaveServices();
  const int32_t destination = ArgumentOr0(command, 1);
  if (Vizu_Variables::IsNumberId(destination))
    SetVariable(destination, saves.ReadSaveNumber(source.file.slot, source.address, source.file.text));
  else
    SetVariableString(destination, saves.ReadSaveString(source.file.slot, source.address, source.file.text));
  return 1;
}

uint8_t Vizu_Interpreter::CommandWriteSaveData() {
  const EventCommand command = *currentCommand();
  const SaveVariable target = SaveVariableOf(*this, command);
  if (!FileStaysInside(target.file)) return 1;
  SaveServices& saves = TheSaveServices();
  const int32_t value = ArgumentOr0(command, 1);
  if (Vizu_Variables::IsNumberId(value))
    saves.WriteSaveNumber(target.file.slot, target.address, GetValue(value), target.file.text);
  else
    saves.WriteSaveString(target.file.slot, target.address, GetStringValue(value), target.file.text);
  return 1;
}
