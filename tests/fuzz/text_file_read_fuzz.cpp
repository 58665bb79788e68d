// Fuzz target: the string command's text-file read path on arbitrary bytes.
// The bytes are decoded as the read decodes them in every code page the
// game may name, with every operand-4 choice, and for legacy and UTF-8
// data; the results go through the character walkers of the cut operations
// and the width functions; the bytes' Base64 must decode back to them.
//
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/basic_settings.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/string_edit.h"
#include "runtime/char_code_types.h"
#include "runtime/text_encoders.h"
#include "runtime/text_tokens.h"
#include "runtime/utf8_text.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The standard decoding, written here without the encoder's help.
std::string DecodeBase64(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int value = Sextet(c);
    Check(value >= 0);
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

void Walk(const std::string& text) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) {
    const size_t length = CharacterLengthAt(text, at);
    Check(length >= 1 && at + length <= text.size());
    at += length;
  }
  const StringSplit first = SplitFirstCharacter(text);
  Check(first.taken + first.rest == text);
  const StringSplit last = SplitLastCharacter(text);
  Check(last.rest + last.taken == text);
  Check(text.empty() == last.taken.empty());
  const StringSplit line = SplitFirstLine(text);
  // A line feed inside a token (its bytes, not a line end) may stay.
  Check(FindInEncodedText(line.taken, "\n", 0) < 0);
  Check(Utf8DisplayWidth(text) >= 0);
  for (int width : {0, 1, 3, 40}) Check(CutToDisplayWidth(text, width, false).size() <= text.size());
  (void)characters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> encodings[] = {std::nullopt, 0, 1, 2};
  for (int32_t utf8 : {1, 0}) {
    g_vizuSettings.dataUtf8 = utf8;
    for (size_t locale = 0; locale < g_localeNames.size(); ++locale) {
      g_charCodeIndex = static_cast<int32_t>(locale);
      for (const std::optional<int32_t>& encoding : encodings) {
        const std::string text = string_command::DecodeTextFileBytes(bytes, encoding);
        Walk(text);
        // Legacy data never depends on operand 4.
        if (utf8 == 0 && encoding) Check(text == string_command::DecodeTextFileBytes(bytes, std::nullopt));
      }
      if (utf8 == 1) break;  // the code page only matters for ANSI text, which legacy data always is
    }
  }
  g_charCodeIndex = 1;
  const std::string encoded = EncodeBase64(std::span(data, size));
  Check(encoded.size() == (size + 2) / 3 * 4);
  Check(DecodeBase64(encoded) == bytes);
  return 0;
}
