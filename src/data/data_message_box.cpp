#include "data/data_message_box.h"

#include "platform/kit.h"

void ShowDataMessageBox(const std::string& text, const std::string& caption, platform::MessageBoxButtons buttons) {
  if (!platform::HasKit()) return;
  platform::TheKit().dialogs().ShowMessageBox(text, caption, buttons);
}
