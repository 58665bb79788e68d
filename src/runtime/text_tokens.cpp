/*
 * Finds, skips and removes the control tokens embedded in message text. TokenLengthAt alone
 * decides what counts as a token; the search and the stripping both ask it at their current
 * position and step over the length it returns, so they agree on where tokens end.
 */
#include "runtime/text_tokens.h"

size_t TokenLengthAt(std::string_view text, size_t position) {
  if (position + 1 >= text.size() || static_cast<unsigned char>(text[position]) != TOKEN_START) return 0;
  const size_t lengthByte = static_cast<unsigned char>(text[position + 1]);
  // A length byte of 2 is the smallest that leaves room for the type, which StripControlTokens
  // reads at position + 2 relying on this check. With length byte 2 at position 4 the token fills
  // bytes 4 to 6, so the text must hold at least 7.
  if (lengthByte < 2 || position + lengthByte + 1 > text.size()) return 0;
  return lengthByte + 1;
}

int FindInEncodedText(std::string_view text, std::string_view needle, int start) {
  // A start equal to the text's size is accepted and simply finds nothing.
  if (needle.empty() || start < 0 || static_cast<size_t>(start) > text.size()) return -1;
  if (needle.size() > 3) {
    const size_t found = text.find(needle, static_cast<size_t>(start));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
  }
  // Skipping tokens would jump over the very places where such a needle can match, so it is turned
  // off.
  const bool needleIsToken = static_cast<unsigned char>(needle.front()) == TOKEN_START;
  size_t position = static_cast<size_t>(start);
  while (position + needle.size() <= text.size()) {
    if (!needleIsToken) {
      const size_t tokenLength = TokenLengthAt(text, position);
      if (tokenLength != 0) {
        position += tokenLength;
        continue;
      }
    }
    if (text.compare(position, needle.size(), needle) == 0) return static_cast<int>(position);
    ++position;
  }
  return -1;
}

namespace {

// The position just after the first `mark` at or after `from`, or the end.
size_t PastNext(std::string_view text, char mark, size_t from) {
  const size_t found = text.find(mark, from);
  return found == std::string_view::npos ? text.size() : found + 1;
}

}  // namespace

std::string StripControlTokens(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const size_t tokenLength = TokenLengthAt(text, position);
    if (tokenLength == 0) {
      stripped.push_back(text[position++]);
      continue;
    }
    const auto type = static_cast<unsigned char>(text[position + 2]);
    position += tokenLength;
    if (type == TOKEN_TYPE_BACKSLASH) {
      stripped.push_back('\\');
    } else if (type == TOKEN_TYPE_RUBY) {
      // After the token, "AB,cd]E" leaves "AB" and reading resumes at "E". Without a comma the
      // whole remainder is visible and the loop ends.
      const size_t comma = text.find(',', position);
      const size_t visibleEnd = comma == std::string_view::npos ? text.size() : comma;
      stripped.append(text.substr(position, visibleEnd - position));
      // The search starts at the comma, so a "]" within the visible part does not end the ruby.
      position = visibleEnd == text.size() ? visibleEnd : PastNext(text, ']', visibleEnd);
    } else if (type == TOKEN_TYPE_HIDDEN_A || type == TOKEN_TYPE_HIDDEN_B) {
      // When no "]" follows, the rest of the text is dropped.
      position = PastNext(text, ']', position);
    }
  }
  return stripped;
}
