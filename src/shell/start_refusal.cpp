#include "shell/start_refusal.h"

#include "platform/kit.h"
#include "runtime/program_message.h"

void ShowStartRefusal(const std::string& text, const std::string& caption) {
  PrintProgramMessage(text);
  platform::TheKit().dialogs().ShowMessageBox(text, caption, platform::MessageBoxButtons::Ok);
}
