#pragma once
// The control tokens of processed message text, as far as the text routines
// need them: the byte 0x01, a length byte L and L - 1 more bytes, the first of
// which is the token's type, so a token takes L + 1 bytes. Every walker checks
// a token against the end of the text: a token that would run past the end,
// or whose length leaves no room for a type, is taken as ordinary bytes.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr unsigned char TOKEN_START = 0x01;

// Token types the text routines treat specially.
inline constexpr unsigned char TOKEN_TYPE_BACKSLASH = 1;  // one literal backslash
inline constexpr unsigned char TOKEN_TYPE_RUBY = 9;       // visible text to ",", hidden text to "]"
inline constexpr unsigned char TOKEN_TYPE_HIDDEN_A = 23;  // hidden text to "]"
inline constexpr unsigned char TOKEN_TYPE_HIDDEN_B = 34;  // hidden text to "]"

// The byte length of the well-formed token at `position`, or 0 when no
// well-formed token starts there.
size_t TokenLengthAt(std::string_view text, size_t position);

// The first position at or after `start` where `needle` occurs. Needles of 1
// to 3 bytes are not matched inside tokens (unless the needle itself starts
// a token); longer needles are found anywhere. -1 when absent or when the
// needle is empty.
int FindInEncodedText(std::string_view text, std::string_view needle, int start);

// The text without its tokens: a backslash token becomes "\", the hidden text
// of ruby and hidden-text tokens is dropped with them, other tokens vanish.
std::string StripControlTokens(std::string_view text);
