#pragma once
// A one-line text-input field: committed text, the input method's
// composition (pre-edit) text, a length limit and the way it ended. The kit
// feeds it the window's text events and the Enter, Escape and Backspace
// keys while it is the active field.
#include <string>
#include <string_view>

namespace platform {

enum class TextEntryState { Editing, Confirmed, Cancelled };

class TextEntry {
 public:
  // `maxBytes`: the most bytes of UTF-8 the text holds (a character that
  // does not fit whole is left out). `cancellable`: Escape ends it.
  TextEntry(int maxBytes, bool cancellable, std::string_view initialText);

  // Committed text (typed, pasted, or the input method's result): appended
  // up to the limit; control characters are left out. Ends the composition.
  void Insert(std::string_view utf8);
  // The input method's text being converted and its cursor (characters).
  void SetComposition(std::string_view utf8, int cursor);
  // Removes the last character of the text (nothing while composing).
  void Backspace();
  void Confirm();
  void Cancel();

  TextEntryState State() const { return state_; }
  const std::string& Text() const { return text_; }
  const std::string& Composition() const { return composition_; }
  int CompositionCursor() const { return compositionCursor_; }
  bool Cancellable() const { return cancellable_; }
  int MaxBytes() const { return maxBytes_; }

 private:
  int maxBytes_;
  bool cancellable_;
  std::string text_;
  std::string composition_;
  int compositionCursor_ = 0;
  TextEntryState state_ = TextEntryState::Editing;
};

}  // namespace platform
