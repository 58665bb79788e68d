#pragma once
// UTF-8 to UTF-16 for the catalogue's wide look-up.
#include <string>
#include <string_view>

// Converts UTF-8 text to UTF-16. A byte that does not begin a valid sequence
// (stray continuation byte, overlong form, surrogate, cut-off sequence)
// becomes U+FFFD, so damaged text still converts.
std::u16string Utf8ToUtf16(std::string_view text);
