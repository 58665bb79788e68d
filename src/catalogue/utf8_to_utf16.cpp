/*
 * Converts UTF-8 to UTF-16 one code point at a time, writing U+FFFD where the bytes are invalid.
 * DecodeAt reports how far to advance even on failure, so the loop always moves on and reaches the
 * end.
 */
#include "catalogue/utf8_to_utf16.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at text[pos]; sets `length` to the bytes it covers
// (1 for an invalid lead byte) and returns the code point, or -1 when invalid.
int32_t DecodeAt(std::string_view text, size_t pos, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  // Stays 1 on every failure, so decoding resumes at the very next byte: E2 82 41 gives two
  // replacements and then 'A'.
  length = 1;
  if (lead < 0x80) return lead;
  int trailing;
  int32_t code;
  int32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    trailing = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    trailing = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    trailing = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return -1;
  }
  if (pos + trailing >= text.size()) return -1;  // cut off at the end
  for (int i = 1; i <= trailing; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(byte)) return -1;
    code = (code << 6) | (byte & 0x3F);
  }
  // The minimum rejects overlong forms, such as C0 80 for 0. Surrogates are no characters in
  // UTF-8.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  length = static_cast<size_t>(trailing) + 1;
  return code;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string wide;
  // Enough for any input, as no sequence yields more units than it has bytes.
  wide.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t length;
    const int32_t code = DecodeAt(text, pos, length);
    pos += length;
    if (code < 0) {
      wide.push_back(kReplacement);
    } else if (code < 0x10000) {
      wide.push_back(static_cast<char16_t>(code));
    } else {
      // The 20-bit offset is split into two halves of 10 bits: U+1F600 has offset F600 and becomes
      // D83D DE00.
      const int32_t offset = code - 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return wide;
}
