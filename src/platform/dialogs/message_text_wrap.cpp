#include "platform/dialogs/message_text_wrap.h"

#include <algorithm>

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

// Full-width characters: the East Asian scripts, their punctuation and the
// full-width forms.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// One line of the text, without its line break, wrapped into `out`.
void WrapLine(std::string_view line, int columns, const std::function<int(char32_t)>& widthOf, std::string& out) {
  int width = 0;
  size_t lastSpace = std::string::npos;  // in `out`, within the current output line
  int widthAfterSpace = 0;               // width of what follows that space
  for (size_t position = 0; position < line.size();) {
    const Utf8Step step = DecodeUtf8At(line, position);
    const int charWidth = std::max(widthOf(step.codePoint), 0);
    const std::string_view piece = line.substr(position, step.length);
    position += step.length;
    if (width + charWidth > columns && width > 0) {
      if (step.codePoint == U' ') {
        // The break takes the place of this space.
        out += '\n';
        width = 0;
        lastSpace = std::string::npos;
        continue;
      }
      if (lastSpace != std::string::npos) {
        out[lastSpace] = '\n';
        width = widthAfterSpace;
      } else {
        out += '\n';
        width = 0;
      }
      lastSpace = std::string::npos;
    }
    if (step.codePoint == U' ') {
      lastSpace = out.size();
      widthAfterSpace = -charWidth;
    }
    out += piece;
    width += charWidth;
    widthAfterSpace += charWidth;
  }
}

}  // namespace

std::string WrapMessageText(std::string_view text, int columns) {
  return WrapTextToWidth(text, columns, [](char32_t c) { return IsWide(c) ? 2 : 1; });
}

std::string WrapTextToWidth(std::string_view text, int width, const std::function<int(char32_t)>& charWidth) {
  const int columns = std::max(width, 1);
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 1);
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const bool carriageReturn = line.ends_with('\r');
    if (carriageReturn) line.remove_suffix(1);
    WrapLine(line, columns, charWidth, out);
    if (end == std::string_view::npos) break;
    out += carriageReturn ? "\r\n" : "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace platform
