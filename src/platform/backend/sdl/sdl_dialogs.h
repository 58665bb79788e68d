#pragma once
// Message boxes over the game's window, and the system clipboard, through SDL.
#include <SDL.h>

#include "platform/dialogs/dialogs.h"

namespace platform::sdl {

class SdlWindow;

class SdlDialogs final : public Dialogs {
 public:
  // Boxes open over `owner` while it is open.
  explicit SdlDialogs(const SdlWindow& owner) : owner_(owner) {}

  // Return answers OK and Escape Cancel. When no box can be shown (no
  // display), the text goes to the error stream and the answer is OK for a
  // box with OK alone, Cancel otherwise.
  MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                  MessageBoxButtons buttons) override;
  std::string ClipboardText() override;
  bool SetClipboardText(const std::string& utf8) override;

 private:
  const SdlWindow& owner_;
};

}  // namespace platform::sdl
