/*
 * Both UTF-8 readers loop over DecodeUtf8At, which yields one code point and the distance to the
 * next; that distance is at least one byte while input remains, so the loops end. AppendUtf8 does
 * the encoding for the UTF-16 direction and for replacement characters, while SanitizeUtf8 copies
 * well-formed bytes across as they are.
 */
#include "platform/encoding/unicode.h"

namespace platform {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

Utf8Step DecodeUtf8At(std::string_view text, size_t position) {
  if (position >= text.size()) return {kReplacementCharacter, 0, false};
  const size_t remaining = text.size() - position;
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[position + i]); };
  const unsigned char lead = byteAt(0);
  if (lead < 0x80) return {lead, 1, true};

  // The sequence's length and the allowed range of its second byte, which is
  // where overlong forms, surrogates and values past U+10FFFF are refused.
  size_t length = 0;
  unsigned char secondLow = 0x80, secondHigh = 0xBF;
  char32_t value = 0;
  // C0 and C1 could only start overlong forms and F5 upwards only values past U+10FFFF, so they
  // fall to the last branch with stray continuation bytes and take one byte each.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }

  for (size_t i = 1; i < length; ++i) {
    if (i >= remaining) return {kReplacementCharacter, i, false};
    const unsigned char byte = byteAt(i);
    const bool inRange = i == 1 ? byte >= secondLow && byte <= secondHigh : IsContinuation(byte);
    // The offending byte is not consumed, since it may start a character itself: E3 81 41 gives
    // one U+FFFD of length 2, then "A".
    if (!inRange) return {kReplacementCharacter, i, false};
    // Each continuation byte adds six low bits: E3 81 82 goes from 3 to 0xC1 to U+3042.
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length, true};
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  // Replacing surrogates and too large values first keeps the bytes appended below well-formed for
  // every argument.
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = kReplacementCharacter;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: a unit comes from at least one byte, and a surrogate pair from four.
  out.reserve(utf8.size());
  for (size_t position = 0; position < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, position);
    position += step.length;
    if (step.codePoint >= 0x10000) {
      // The 20-bit offset is split into two halves of ten bits: U+1F600 gives 0xF600, hence D83D
      // and DE00.
      const char32_t offset = step.codePoint - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(step.codePoint));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // The worst case is three bytes a unit; a surrogate pair needs four bytes for its two units.
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    // A high surrogate at the very end, or before anything but a low one, is replaced alone, and
    // the unit after it gets its own turn.
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      const char32_t codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      AppendUtf8(out, codePoint);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, kReplacementCharacter);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string SanitizeUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t position = 0; position < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, position);
    if (step.wellFormed) {
      out.append(utf8.substr(position, step.length));
    } else {
      // U+FFFD takes three bytes, so a malformed piece of one byte grows and the result can
      // outgrow the reserve.
      AppendUtf8(out, kReplacementCharacter);
    }
    position += step.length;
  }
  return out;
}

}  // namespace platform
