/*
 * Turns bytes, text and numbers into ASCII text, with both encoders reserving their output up
 * front and then appending to it digit by digit from the tables below.
 */
#include "runtime/text_encoders.h"

namespace {

constexpr char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

bool KeptByPercentEncode(unsigned char c) {
  // "&" and "=" pass through, so a joined string such as "a=1&b=2" keeps its structure.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '.' ||
         c == '-' || c == '_' || c == '&' || c == '=';
}

}  // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes) {
  std::string encoded;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, the exact length.
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    // The bytes 4D 61 6E split into 19, 22, 5 and 46, which gives "TWFu".
    for (int shift = 18; shift >= 0; shift -= 6) encoded.push_back(BASE64_DIGITS[(group >> shift) & 0x3F]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // With one byte left the second must not be read, as it lies past the end. 4D alone gives 19
    // and 16, hence "TQ==".
    const uint32_t group = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
    encoded.push_back(BASE64_DIGITS[(group >> 18) & 0x3F]);
    encoded.push_back(BASE64_DIGITS[(group >> 12) & 0x3F]);
    encoded.push_back(rest == 2 ? BASE64_DIGITS[(group >> 6) & 0x3F] : '=');
    encoded.push_back('=');
  }
  return encoded;
}

std::string PercentEncode(std::string_view text) {
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char character : text) {
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up.
    const auto c = static_cast<unsigned char>(character);
    if (KeptByPercentEncode(c)) {
      encoded.push_back(character);
    } else if (c == ' ') {
      encoded.push_back('+');
    } else {
      encoded.push_back('%');
      encoded.push_back(HEX_DIGITS[c >> 4]);
      encoded.push_back(HEX_DIGITS[c & 0x0F]);
    }
  }
  return encoded;
}

std::string IntToText(int32_t number) { return std::to_string(number); }
