#pragma once
// Message-box texts wrapped to a width, so that a box with a long line (a
// path, a sentence of a message catalogue) is no wider than the screen: the
// window system's boxes are as wide as their longest line.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A width that fits a box on the smallest screen the program runs on.
inline constexpr int kMessageBoxColumns = 72;

// `text` with line breaks added so that no line is wider than `columns`
// (a full-width character counts two). A line is broken at its last space
// that fits (the space gives way to the break), else before the character
// that would not fit; the text's own line breaks stay.
std::string WrapMessageText(std::string_view text, int columns = kMessageBoxColumns);

// The same wrapping in the units of `charWidth`, the width of each
// character (pixels of a font, say); a line holds at least one character.
std::string WrapTextToWidth(std::string_view text, int width, const std::function<int(char32_t)>& charWidth);

}  // namespace platform
