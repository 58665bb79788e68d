#include "platform/backend/sdl/sdl_dialogs.h"

#include <cstdio>

#include "platform/backend/sdl/sdl_window.h"
#include "platform/dialogs/message_text_wrap.h"
#include "platform/system/program_lines.h"
#include "platform/system/termination_signals.h"

namespace platform::sdl {
namespace {

constexpr int kOkId = 0, kCancelId = 1;

}  // namespace

MessageBoxAnswer SdlDialogs::ShowMessageBox(const std::string& text, const std::string& caption,
                                            MessageBoxButtons buttons) {
  const bool withCancel = buttons == MessageBoxButtons::OkCancel;
  // Closing the box without a button counts as its escape answer; so does
  // a box that a termination signal closed, or that came after one.
  const MessageBoxAnswer escapeAnswer = withCancel ? MessageBoxAnswer::Cancel : MessageBoxAnswer::Ok;
  if (TerminationRequested()) return escapeAnswer;
  const Uint32 okFlags = withCancel ? Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT}
                                    : Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT};
  const SDL_MessageBoxButtonData choices[2] = {
      {okFlags, kOkId, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancelId, "Cancel"},
  };
  // The box is as wide as its longest line: wrapped, it fits the screen.
  const std::string shown = WrapMessageText(text);
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, owner_.handle(), caption.c_str(), shown.c_str(),
                               withCancel ? 2 : 1, choices, nullptr};
  // SDL shows the box in a child process and waits for it in a loop of its
  // own, which no signal interrupts: a termination signal ends the child.
  const ForkedChildrenEndWithProgram boxEndsWithProgram;
  int chosen = -1;
  const bool answered = SDL_ShowMessageBox(&box, &chosen) == 0;
  if (TerminationRequested()) return escapeAnswer;
  if (!answered) {
    std::fputs(ProgramLines(caption + ": " + text).c_str(), stderr);
    return escapeAnswer;
  }
  return withCancel && chosen == kOkId ? MessageBoxAnswer::Ok : escapeAnswer;
}

std::string SdlDialogs::ClipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string copy(text);
  SDL_free(text);
  return copy;
}

bool SdlDialogs::SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

}  // namespace platform::sdl
