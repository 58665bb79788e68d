#include "platform/backend/headless/headless_dialogs.h"

namespace platform {

HeadlessDialogs::HeadlessDialogs(std::ostream* echo) : echo_(echo) {}

MessageBoxAnswer HeadlessDialogs::ShowMessageBox(const std::string& text, const std::string& caption,
                                                 MessageBoxButtons buttons) {
  messageBoxes_.push_back({text, caption, buttons});
  if (echo_ != nullptr) *echo_ << "vizu: message box [" << caption << "] " << text << '\n' << std::flush;
  return MessageBoxAnswer::Ok;
}

void HeadlessDialogs::NoteModalText(const std::string& text, const std::string& caption) {
  modalTexts_.push_back({text, caption, MessageBoxButtons::Ok});
  if (echo_ != nullptr) *echo_ << "vizu: waiting box [" << caption << "] " << text << '\n' << std::flush;
}

bool HeadlessDialogs::SetClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  return true;
}

}  // namespace platform
