/*
 * Walks UTF-8 text character by character, taking each length from the lead byte, to check its
 * form, measure its width or cut it to a width. The three walkers classify lead bytes separately,
 * and measuring and cutting use different half-width ranges, so a change to one does not reach the
 * others.
 */
#include "runtime/utf8_text.h"

namespace {

unsigned char ByteAt(std::string_view text, size_t position) { return static_cast<unsigned char>(text[position]); }

// The three bytes at `position` (which must exist) as one number.
unsigned ThreeBytesAt(std::string_view text, size_t position) {
  return (ByteAt(text, position) << 16) | (ByteAt(text, position + 1) << 8) | ByteAt(text, position + 2);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t position = 0;
  // Empty text, or text that starts with a zero byte, passes.
  while (position < text.size() && text[position] != '\0') {
    const unsigned char lead = ByteAt(text, position);
    size_t followers = 0;
    if (lead < 0x80) {
      followers = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      followers = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      followers = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      followers = 3;
    } else {
      // A follower byte without a lead, or a byte from 0xF8 up, ends here.
      return false;
    }
    for (size_t i = 1; i <= followers; ++i) {
      // A character cut off by the end is refused, such as E3 81 with nothing behind it.
      if (position + i >= text.size()) return false;
      const unsigned char follower = ByteAt(text, position + i);
      if (follower < 0x80 || follower > 0xBF) return false;
    }
    position += followers + 1;
  }
  return true;
}

int Utf8DisplayWidth(std::string_view text) {
  int width = 0;
  size_t position = 0;
  while (position < text.size()) {
    const unsigned char lead = ByteAt(text, position);
    size_t length = 0;
    // 0xC0 and 0xC1 could only start overlong forms and bytes from 0xF5 up lie beyond Unicode, so
    // they fall through to the last branch.
    if (lead >= 0x20 && lead <= 0x7E) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      ++position;  // control characters and stray bytes take no room
      continue;
    }
    if (length == 1) {
      width += 1;
    } else if (length == 3 && position + 3 <= text.size()) {
      const unsigned bytes = ThreeBytesAt(text, position);
      // U+FF66 is EF BD A6. The last byte runs only from 0x80 to 0xBF, so the span needs one range
      // for each middle byte.
      const bool halfWidth = (bytes >= 0xEFBDA6 && bytes <= 0xEFBDBF) || (bytes >= 0xEFBE80 && bytes <= 0xEFBEBF) ||
                             (bytes >= 0xEFBF80 && bytes <= 0xEFBF9F);
      width += halfWidth ? 1 : 2;
    } else {
      width += 2;
    }
    position += length;
  }
  return width;
}

std::string CutToDisplayWidth(std::string_view text, int maxWidth, bool addDots) {
  std::string cut;
  int width = 0;
  size_t position = 0;
  while (position < text.size()) {
    const unsigned char lead = ByteAt(text, position);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Keeps position from passing the end when the last character is cut off, which the test for
    // the dots relies on.
    const size_t available = length < text.size() - position ? length : text.size() - position;
    int characterWidth = 2;
    if (length == 1) {
      characterWidth = lead == '\n' || lead == '\r' ? 0 : 1;
    } else if (length == 3 && available == 3) {
      const unsigned bytes = ThreeBytesAt(text, position);
      const bool halfWidthKatakana = (bytes >= 0xEFBDA1 && bytes <= 0xEFBDBF) || (bytes >= 0xEFBE80 && bytes <= 0xEFBE9F);
      if (halfWidthKatakana) characterWidth = 1;
    }
    width += characterWidth;
    // The character that would overshoot is neither copied nor stepped over. With maxWidth 3 and
    // two full-width characters, width goes 2, then 4, so one is kept and position still points at
    // the second.
    if (width > maxWidth) break;
    cut.append(text.substr(position, available));
    position += available;
    if (width >= maxWidth) break;
  }
  // The dots are not counted in the width, so the result can be two columns wider than maxWidth.
  if (addDots && position < text.size()) cut += "..";
  return cut;
}
