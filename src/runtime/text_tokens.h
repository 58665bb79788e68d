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

// The code byte that follows the length byte: what the token tells the text
// renderer. The escape-code expander writes them; the token's length byte is
// fixed per code (see TokenLengthOfCode in text/token_numbers.h).
enum TextTokenCode : unsigned char {
  TOKEN_BACKSLASH = 0x01,         // one literal backslash
  TOKEN_COLOR = 0x02,             // three digits, closing 0x01
  TOKEN_FONT_SIZE = 0x03,         // two digits, closing 0x01
  TOKEN_LINE_HEIGHT = 0x04,       // two digits, closing 0x01
  TOKEN_EDGE_ON = 0x05,
  TOKEN_EDGE_OFF = 0x06,
  TOKEN_CHAR_SHIFT = 0x07,        // one byte, value + 120
  TOKEN_RUBY = 0x09,              // visible text to ",", ruby text to "]"
  TOKEN_INSTANT_OFF = 0x0B,
  TOKEN_SPEED = 0x0C,             // three digits, closing 0x01
  TOKEN_PAUSE = 0x0E,
  TOKEN_WAIT_KEY = 0x0F,
  TOKEN_AUTO_CLOSE = 0x10,
  TOKEN_FONT_SLOT = 0x11,         // one digit, closing 0x01
  TOKEN_SPACE = 0x12,             // two digits
  TOKEN_ALIGN_LEFT = 0x13,
  TOKEN_ALIGN_CENTER = 0x14,
  TOKEN_ALIGN_RIGHT = 0x15,
  TOKEN_ICON = 0x16,              // three digits
  TOKEN_IMAGE = 0x17,             // file name follows up to "]"
  TOKEN_MOVE_X = 0x18,            // two digits, closing 0x01
  TOKEN_MOVE_Y = 0x19,            // two digits, closing 0x01
  TOKEN_ANTIALIAS_ON = 0x1A,
  TOKEN_ANTIALIAS_OFF = 0x1B,
  TOKEN_ABS_X = 0x1D,             // two digits, closing 0x01
  TOKEN_ABS_Y = 0x1E,             // two digits, closing 0x01
  TOKEN_ICON_NEAREST = 0x1F,      // three digits
  TOKEN_INSTANT_ON = 0x20,
  TOKEN_EDGE_COLOR = 0x21,        // three digits
  TOKEN_IMAGE_NEAREST = 0x22,     // file name follows up to "]"
  TOKEN_EDGE_WIDTH = 0x23,        // two digits, closing 0x01
  TOKEN_SHADOW_COLOR = 0x24,      // three digits
  TOKEN_ICON_SIZE = 0x25,         // three digits
  TOKEN_BASE_X = 0x26,            // two digits, closing 0x01
  TOKEN_FONT_SIZE_DELTA = 0x27,   // two digits, closing 0x01
  TOKEN_SHADOW_ON = 0x28,
  TOKEN_SHADOW_OFF = 0x29,
};

// Numbers inside tokens are written as digits offset by this much, so that
// no digit byte is 0x00 or 0x01.
inline constexpr unsigned char TOKEN_DIGIT_OFFSET = 14;

// Token types the text routines treat specially.
inline constexpr unsigned char TOKEN_TYPE_BACKSLASH = TOKEN_BACKSLASH;  // one literal backslash
inline constexpr unsigned char TOKEN_TYPE_RUBY = TOKEN_RUBY;            // visible text to ",", hidden text to "]"
inline constexpr unsigned char TOKEN_TYPE_HIDDEN_A = TOKEN_IMAGE;       // hidden text (a file name) to "]"
inline constexpr unsigned char TOKEN_TYPE_HIDDEN_B = TOKEN_IMAGE_NEAREST;  // hidden text (a file name) to "]"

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
