#pragma once
// Message boxes and the clipboard.
#include <string>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel };
enum class MessageBoxAnswer { Ok, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Texts are UTF-8. Blocks until answered (the headless backend never blocks).
  virtual MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                          MessageBoxButtons buttons) = 0;
  // A box the game draws itself and waits on (the error box): a window shows
  // it, so nothing more is done; the headless backend prints it once.
  virtual void NoteModalText(const std::string& text, const std::string& caption) {
    (void)text;
    (void)caption;
  }
  // True when every message box is also printed on the terminal (the
  // headless backend's are), so a caller that prints its text there too
  // would say it twice.
  virtual bool PrintsMessageBoxes() const { return false; }
  virtual std::string ClipboardText() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
};

}  // namespace platform
