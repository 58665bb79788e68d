#pragma once
// Dialogs of the headless backend: nothing blocks. Every message box is
// recorded, echoed as a line of text and answered OK; the clipboard is a
// string in memory.
#include <ostream>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace platform {

struct RecordedMessageBox {
  std::string text;
  std::string caption;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  bool operator==(const RecordedMessageBox&) const = default;
};

class HeadlessDialogs final : public Dialogs {
 public:
  // Message boxes are echoed to `echo` (standard error by default; nullptr
  // for none), so a harness run shows what a player would have seen.
  explicit HeadlessDialogs(std::ostream* echo);

  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons) override;
  // Printed like a message box, and kept apart from them.
  void NoteModalText(const std::string& text, const std::string& caption) override;
  bool PrintsMessageBoxes() const override { return echo_ != nullptr; }
  std::string ClipboardText() override { return clipboard_; }
  bool SetClipboardText(const std::string& utf8) override;

  const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<RecordedMessageBox>& ModalTexts() const { return modalTexts_; }
  void SetEcho(std::ostream* echo) { echo_ = echo; }

 private:
  std::ostream* echo_;
  std::vector<RecordedMessageBox> messageBoxes_;
  std::vector<RecordedMessageBox> modalTexts_;
  std::string clipboard_;
};

}  // namespace platform
