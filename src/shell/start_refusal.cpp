/*
 * Tells the player why a start failed, then returns; ending the program is left to the caller.
 */
#include "shell/start_refusal.h"

#include "platform/kit.h"
#include "runtime/program_message.h"

void ShowStartRefusal(const std::string& text, const std::string& caption) {
  platform::Dialogs& dialogs = platform::TheKit().dialogs();
  // This must precede the box, which holds the call until answered; the caption is not printed
  // here.
  if (!dialogs.PrintsMessageBoxes()) PrintProgramMessage(text);
  dialogs.ShowMessageBox(text, caption, platform::MessageBoxButtons::Ok);
}
