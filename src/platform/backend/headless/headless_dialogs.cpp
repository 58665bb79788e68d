/*
 * Answers dialogs without waiting: each text is recorded first, so it is kept even with no echo
 * stream, then printed and flushed at once.
 */
#include "platform/backend/headless/headless_dialogs.h"

#include "platform/system/program_lines.h"

namespace platform {

HeadlessDialogs::HeadlessDialogs(std::ostream* echo) : echo_(echo) {}

MessageBoxAnswer HeadlessDialogs::ShowMessageBox(const std::string& text, const std::string& caption,
                                                 MessageBoxButtons buttons) {
  messageBoxes_.push_back({text, caption, buttons});
  if (echo_ != nullptr) *echo_ << ProgramLines("message box [" + caption + "] " + text) << std::flush;
  return MessageBoxAnswer::Ok;
}

// Goes to a list of its own, so that MessageBoxes() holds only boxes that were given an answer.
void HeadlessDialogs::NoteModalText(const std::string& text, const std::string& caption) {
  modalTexts_.push_back({text, caption, MessageBoxButtons::Ok});
  if (echo_ != nullptr) *echo_ << ProgramLines("waiting box [" + caption + "] " + text) << std::flush;
}

bool HeadlessDialogs::SetClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  return true;
}

}  // namespace platform
