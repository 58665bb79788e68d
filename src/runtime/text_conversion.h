#pragma once
// Conversions between the runtime's UTF-8 text, UTF-16 ("wide") text and the
// ANSI code page named by a locale name (see char_code_types.h). Results are
// returned by value, so they stay valid as long as the caller keeps them and
// any thread (the download worker too) may convert. Nothing here fails:
// malformed input becomes U+FFFD, and characters an ANSI code page cannot
// hold become "?".
#include <string>
#include <string_view>

std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

// Skips a leading byte-order mark (U+FEFF or U+FFFE) when the text has at
// least two characters.
std::string WideToAnsi(std::u16string_view wide, std::string_view localeName);
std::string AnsiToUtf8(std::string_view ansi, std::string_view localeName);
// The same, appended to `out`.
void AppendAnsiAsUtf8(std::string_view ansi, std::string_view localeName, std::string& out);
// The same, in the text's own buffer where the code page allows it (a long
// text is then never held twice).
void AnsiToUtf8InPlace(std::string& text, std::string_view localeName);
std::string Utf8ToAnsi(std::string_view utf8, std::string_view localeName);

// Like AnsiToUtf8, but the runtime's control tokens (0x01, a length byte and
// the rest of the token) are copied unchanged between the converted pieces.
// A token whose length byte is 16 or more means the text is not in token
// form, and the whole text is converted plainly.
std::string AnsiToUtf8Encoded(std::string_view ansi, std::string_view localeName);
