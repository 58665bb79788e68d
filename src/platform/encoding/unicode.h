#pragma once
// UTF-8 and UTF-16 conversions of our own. Malformed input never fails: each
// maximal ill-formed piece becomes U+FFFD, as the Windows conversions that the
// game data was written with do, so text from any source can be shown.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character decoded from UTF-8: its code point (U+FFFD when malformed)
// and how many bytes it took (at least 1 while bytes remain).
struct Utf8Step {
  char32_t codePoint = 0;
  size_t length = 0;
  bool wellFormed = false;
};

// Decodes the character that starts at `position`. Overlong forms, surrogates
// and values above U+10FFFF are malformed; a malformed piece is as long as
// its valid prefix (at least one byte). At or past the end: length 0.
Utf8Step DecodeUtf8At(std::string_view text, size_t position);

void AppendUtf8(std::string& out, char32_t codePoint);

std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// The text with every malformed piece replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view utf8);

}  // namespace platform
