// Source kind 3 of the string command: the player types the source into the
// kit's text-input field. The command opens the field and stores an empty
// text at once; the interpreter's frame update finishes the field and
// writes the kept text and what was typed (see FinishTextField).
#include <algorithm>
#include <utility>

#include "data/basic_settings.h"
#include "interpreter/command_operands.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/replace_all.h"
#include "state/run_state.h"

namespace {

constexpr int32_t FULL_LENGTH_VERSION = 230;
constexpr int32_t SHORTEST_INPUT = 4;
constexpr int32_t LONGEST_INPUT = 5000;

TextFieldMaker& InstalledMaker() {
  static TextFieldMaker maker;
  return maker;
}

}  // namespace

std::unique_ptr<TextInputField> MakeTextInputField(const TextFieldSettings& settings) {
  if (InstalledMaker()) return InstalledMaker()(settings);
  return MakeKitTextInputField(settings);
}

void InstallTextFieldMaker(TextFieldMaker maker) { InstalledMaker() = std::move(maker); }

namespace string_command {

int32_t TextInputMaxLength(int32_t requested) {
  int64_t length = requested;
  // Older data and legacy code pages count a character in fewer bytes.
  if (g_editorVersion < FULL_LENGTH_VERSION || g_vizuSettings.dataUtf8 == 0) length = length * 3 / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(length, SHORTEST_INPUT, LONGEST_INPUT));
}

bool OpenTextInput(Vizu_Interpreter& run, const EventCommand& command, int32_t target, std::string& current) {
  if (g_runState.textInputActive) return false;
  const int32_t flags = ArgumentOr0(command, 2);
  TextFieldSettings settings;
  settings.maxLength = TextInputMaxLength(run.GetValue(ArgumentOr0(command, 3)));
  settings.cancellable = (flags & STRING_INPUT_CANCELLABLE) != 0;
  if (flags & STRING_INPUT_STARTS_WITH_TARGET)
    settings.initialText = ReplaceAll(run.GetStringValue(target), "\x01\x02\x01", "\\");
  g_runState.textInputActive = 1;
  g_variables.StoreOwnedSystemValue(TEXT_FIELD_STATE_VALUE, TEXT_FIELD_OPEN);
  run.textField = MakeTextInputField(settings);
  run.textFieldTarget = target;
  run.textFieldNoEscape = settings.cancellable ? 0 : 1;
  run.textFieldText = std::exchange(current, std::string());
  return true;
}

}  // namespace string_command
