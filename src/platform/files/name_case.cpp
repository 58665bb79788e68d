#include "platform/files/name_case.h"

#include <cstdint>

namespace platform {
namespace {

char32_t UpperCodePoint(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
  if (c == 0xFF) return 0x178;                                // ÿ
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs letters as upper/lower: even/odd in the first and
    // third runs, odd/even in the second and the last.
    const bool evenUpper = (c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177);
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenUpper && (c & 1)) return c - 1;
    if (oddUpper && !(c & 1)) return c - 1;
    return c;
  }
  if (c == 0x3C2) return 0x3A3;                             // final sigma
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;            // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;            // Cyrillic а..я
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;            // Cyrillic ѐ..џ
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;          // full-width ａ..ｚ
  return c;
}

// Decodes one UTF-8 sequence at `i` of at most three bytes (every letter that
// folds lies below U+10000). Returns its length, or 0 when the bytes there do
// not form such a sequence.
size_t DecodeShortSequence(std::string_view text, size_t i, char32_t& out) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  const auto continuation = [&](size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
  if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && continuation(i + 1)) {
    out = (char32_t(lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    return 2;
  }
  if ((lead & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
    out = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
    return out >= 0x800 ? 3 : 0;
  }
  return 0;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string FoldNameCase(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<uint8_t>(name[i]);
    if (lead < 0x80) {
      folded += lead >= 'a' && lead <= 'z' ? static_cast<char>(lead - 0x20) : static_cast<char>(lead);
      ++i;
      continue;
    }
    char32_t code = 0;
    const size_t length = DecodeShortSequence(name, i, code);
    if (length == 0) {
      folded += name[i];  // not a letter we fold; kept byte for byte
      ++i;
      continue;
    }
    // Every folded letter keeps its encoded length, so names of equal
    // length stay equal in length.
    AppendUtf8(folded, UpperCodePoint(code));
    i += length;
  }
  return folded;
}

bool NamesMatchIgnoringCase(std::string_view a, std::string_view b) {
  return FoldNameCase(a) == FoldNameCase(b);
}

}  // namespace platform
