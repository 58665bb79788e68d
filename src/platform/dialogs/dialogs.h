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
  virtual std::string ClipboardText() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
};

}  // namespace platform
