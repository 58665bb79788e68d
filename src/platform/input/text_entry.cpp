/*
 * Edits a line of UTF-8 text by whole characters until it is confirmed or cancelled. Insert and
 * SetComposition maintain the committed and the pre-edit text, and a pending composition blocks
 * Backspace and Confirm. Once the state leaves Editing, no method here changes the committed text
 * or the state again.
 */
#include "platform/input/text_entry.h"

#include <algorithm>

namespace platform {
namespace {

// Bytes of the UTF-8 character whose lead byte is `lead` (1 for a byte that
// begins none).
size_t LengthOfLead(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

TextEntry::TextEntry(int maxBytes, bool cancellable, std::string_view initialText)
    : maxBytes_(std::max(maxBytes, 0)), cancellable_(cancellable) {
  // The initial text passes through the same filter and length limit as typed text.
  Insert(initialText);
}

void TextEntry::Insert(std::string_view utf8) {
  composition_.clear();
  compositionCursor_ = 0;
  if (state_ != TextEntryState::Editing) return;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = std::min(LengthOfLead(lead), utf8.size() - i);
    bool whole = true;
    for (size_t k = 1; k < length; ++k) whole = whole && IsContinuation(static_cast<unsigned char>(utf8[i + k]));
    if (!whole || IsContinuation(lead)) {
      ++i;  // broken UTF-8 is dropped byte by byte
      continue;
    }
    if (lead < 0x20 || lead == 0x7F) {
      i += length;
      continue;
    }
    // Stops at the first character that does not fit, even if a shorter one follows: with a limit
    // of 4, "ab€d" leaves "ab".
    if (text_.size() + length > static_cast<size_t>(maxBytes_)) return;
    text_.append(utf8, i, length);
    i += length;
  }
}

void TextEntry::SetComposition(std::string_view utf8, int cursor) {
  if (state_ != TextEntryState::Editing) return;
  composition_.assign(utf8);
  compositionCursor_ = std::max(cursor, 0);
}

void TextEntry::Backspace() {
  if (state_ != TextEntryState::Editing || !composition_.empty() || text_.empty()) return;
  // Steps back over continuation bytes to the lead byte: "aé" is 61 C3 A9, so end goes from 2 to 1
  // and "a" remains.
  size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
  text_.resize(end);
}

void TextEntry::Confirm() {
  if (state_ == TextEntryState::Editing && composition_.empty()) state_ = TextEntryState::Confirmed;
}

void TextEntry::Cancel() {
  if (state_ == TextEntryState::Editing && cancellable_) state_ = TextEntryState::Cancelled;
}

}  // namespace platform
