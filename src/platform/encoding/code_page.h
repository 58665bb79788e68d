#pragma once
// Legacy code pages of the game data (932 Japanese, 949 Korean, 950 and 936
// Chinese, 1252 Western, and any other "CP<n>" the C library knows) to and
// from UTF-8. This module is the only place that reaches the C library's
// iconv. Results are returned by value and the converters are per thread, so
// any thread may convert at any time.
#include <string>
#include <string_view>

namespace platform {

// Code page 0 names the system's code page, which on this platform is UTF-8;
// 65001 is UTF-8 by its Windows number.
inline constexpr int kCodePageSystem = 0;
inline constexpr int kCodePageUtf8 = 65001;

// True when text in `codePage` can be converted (UTF-8 always can).
bool IsCodePageAvailable(int codePage);

// Decodes `bytes`. A byte the code page does not define (or a lead byte
// without its trail byte) becomes U+FFFD and the walk goes on with the next
// byte. An unavailable code page is read as UTF-8.
std::string CodePageToUtf8(int codePage, std::string_view bytes);
// The same, appended to `out`.
void AppendCodePageAsUtf8(int codePage, std::string_view bytes, std::string& out);
// The same, in `text`'s own buffer where the code page allows it (the ANSI
// code pages but Hebrew and Vietnamese): a long text then needs no second
// copy, only room for what its decoding adds.
void DecodeCodePageInPlace(int codePage, std::string& text);

// Encodes UTF-8 text. A character the code page cannot hold, and each
// malformed piece of the input, becomes "?". An unavailable code page gives
// the input as well-formed UTF-8.
std::string Utf8ToCodePage(int codePage, std::string_view utf8);

}  // namespace platform
