/*
 * Converts text between UTF-8, UTF-16 and ANSI code pages by handing each job to the platform
 * layer, after a locale name has been turned into a code page. UTF-8 is the middle form, so wide
 * text bound for a code page is converted twice. AnsiToUtf8Encoded builds on AnsiToUtf8, which it
 * calls for the stretches between control tokens. Nothing is kept between calls.
 */
#include "runtime/text_conversion.h"

#include "platform/encoding/code_page.h"
#include "platform/encoding/unicode.h"
#include "runtime/char_code_types.h"
#include "runtime/text_tokens.h"

namespace {

// Length bytes from this on mark text that is not in token form.
constexpr unsigned char FIRST_FOREIGN_TOKEN_LENGTH = 16;

}  // namespace

std::u16string Utf8ToWide(std::string_view utf8) { return platform::Utf8ToUtf16(utf8); }

std::string WideToUtf8(std::u16string_view wide) { return platform::Utf16ToUtf8(wide); }

std::string WideToAnsi(std::u16string_view wide, std::string_view localeName) {
  if (wide.size() >= 2 && (wide.front() == u'\uFEFF' || wide.front() == u'\uFFFE')) wide.remove_prefix(1);
  return platform::Utf8ToCodePage(CodePageOfLocaleName(localeName), platform::Utf16ToUtf8(wide));
}

std::string AnsiToUtf8(std::string_view ansi, std::string_view localeName) {
  return platform::CodePageToUtf8(CodePageOfLocaleName(localeName), ansi);
}

void AppendAnsiAsUtf8(std::string_view ansi, std::string_view localeName, std::string& out) {
  platform::AppendCodePageAsUtf8(CodePageOfLocaleName(localeName), ansi, out);
}

void AnsiToUtf8InPlace(std::string& text, std::string_view localeName) {
  platform::DecodeCodePageInPlace(CodePageOfLocaleName(localeName), text);
}

std::string Utf8ToAnsi(std::string_view utf8, std::string_view localeName) {
  return platform::Utf8ToCodePage(CodePageOfLocaleName(localeName), utf8);
}

std::string AnsiToUtf8Encoded(std::string_view ansi, std::string_view localeName) {
  if (ansi.find(static_cast<char>(TOKEN_START)) == std::string_view::npos) return AnsiToUtf8(ansi, localeName);

  std::string utf8;
  size_t pieceStart = 0;
  size_t position = 0;
  while (position < ansi.size()) {
    if (static_cast<unsigned char>(ansi[position]) != TOKEN_START) {
      ++position;
      continue;
    }
    // Returning here discards what utf8 has gathered, so tokens already passed are converted like
    // the rest. The test comes before TokenLengthAt because a length byte of 16 or more may still
    // fit inside the text and would then be copied as a token.
    if (position + 1 < ansi.size() && static_cast<unsigned char>(ansi[position + 1]) >= FIRST_FOREIGN_TOKEN_LENGTH) {
      return AnsiToUtf8(ansi, localeName);
    }
    const size_t tokenLength = TokenLengthAt(ansi, position);
    // pieceStart stays where it is, so these bytes are converted with the piece around them.
    if (tokenLength == 0) {  // a cut-off token is an ordinary byte
      ++position;
      continue;
    }
    // For "ab", 0x01 0x02 0x05, "c" the token is found at 2: "ab" is converted, three bytes are
    // copied, and pieceStart becomes 5, leaving "c" for the call after the loop.
    utf8 += AnsiToUtf8(ansi.substr(pieceStart, position - pieceStart), localeName);
    utf8.append(ansi.substr(position, tokenLength));
    position += tokenLength;
    pieceStart = position;
  }
  utf8 += AnsiToUtf8(ansi.substr(pieceStart), localeName);
  return utf8;
}
