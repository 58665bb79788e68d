#pragma once
// Checks and display widths of UTF-8 text, in the rules the game's text
// layout expects: half-width characters count 1, full-width ones 2.
#include <string>
#include <string_view>

// True when every lead byte up to the end (or the first zero byte) has its
// followers: 110xxxxx one, 1110xxxx two, 11110xxx three, each 0x80 to 0xBF.
// Overlong forms and surrogates are not looked for: this tells UTF-8 text
// from text in a legacy code page, it does not validate.
bool IsValidUtf8(std::string_view text);

// Display width: printable ASCII counts 1, other characters 2, except the
// half-width forms U+FF66 to U+FFDF, which count 1; control characters and
// bytes that start no character count 0.
int Utf8DisplayWidth(std::string_view text);

// The longest start of `text` whose width stays within `maxWidth` (half-width
// katakana U+FF61 to U+FF9F count 1, line ends 0), ending at the first
// character that reaches the maximum. With `addDots`, ".." follows when
// characters were left out.
std::string CutToDisplayWidth(std::string_view text, int maxWidth, bool addDots);
