#include "text/token_conversions.h"

#include "text/token_numbers.h"

namespace {

// The codes the two-byte heads of older versions had: every code up to 0x20
// that the current form knows (0x21 and above came later).
bool IsOldTokenCode(unsigned char code) { return code <= TOKEN_INSTANT_ON && TokenLengthOfCode(code) != 0; }

// The escape text of a length-2 token, or null for a code that has none.
const char* EscapeTextOfShortToken(unsigned char code) {
  switch (code) {
    case TOKEN_BACKSLASH: return "\\";
    case TOKEN_EDGE_ON: return "\\E";
    case TOKEN_EDGE_OFF: return "\\N";
    case TOKEN_RUBY: return "\\r[";
    case TOKEN_INSTANT_OFF: return "\\<";
    case TOKEN_PAUSE: return "\\.";
    case TOKEN_WAIT_KEY: return "\\!";
    case TOKEN_AUTO_CLOSE: return "\\^";
    case TOKEN_ALIGN_LEFT: return "<L>";
    case TOKEN_ALIGN_CENTER: return "<C>";
    case TOKEN_ALIGN_RIGHT: return "<R>";
    case TOKEN_IMAGE: return "\\img[";
    case TOKEN_ANTIALIAS_ON: return "\\A+";
    case TOKEN_ANTIALIAS_OFF: return "\\A-";
    case TOKEN_INSTANT_ON: return "\\>";
    case TOKEN_IMAGE_NEAREST: return "\\imgS[";
    case TOKEN_SHADOW_ON: return "\\sh+";
    case TOKEN_SHADOW_OFF: return "\\sh-";
    default: return nullptr;
  }
}

// Length-5 tokens that have no escape text worth keeping in a file name.
bool IsDroppedLongToken(unsigned char code) {
  switch (code) {
    case TOKEN_FONT_SIZE:
    case TOKEN_ICON:
    case TOKEN_MOVE_X:
    case TOKEN_MOVE_Y:
    case TOKEN_ABS_X:
    case TOKEN_ABS_Y:
    case TOKEN_ICON_NEAREST:
    case TOKEN_EDGE_COLOR:
    case TOKEN_EDGE_WIDTH:
    case TOKEN_SHADOW_COLOR:
      return true;
    default:
      return false;
  }
}

// Walks `text`, handing each well-formed token to `onToken` (which appends
// what replaces it) and copying every other byte.
template <typename OnToken>
std::string RewriteTokens(const std::string& text, OnToken onToken) {
  if (text.find(static_cast<char>(TOKEN_START)) == std::string::npos) return text;
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const size_t length = TokenLengthAt(text, position);
    if (length == 0) {
      result.push_back(text[position++]);
      continue;
    }
    onToken(std::string_view(text).substr(position, length), result);
    position += length;
  }
  return result;
}

}  // namespace

std::string UpgradeOldTokens(std::string text) {
  if (text.find(static_cast<char>(TOKEN_START)) == std::string::npos) return text;
  std::string result;
  result.reserve(text.size() + text.size() / 4);
  size_t position = 0;
  while (position < text.size()) {
    const bool head = static_cast<unsigned char>(text[position]) == TOKEN_START && position + 1 < text.size() &&
                      IsOldTokenCode(static_cast<unsigned char>(text[position + 1]));
    if (!head) {
      result.push_back(text[position++]);
      continue;
    }
    const auto code = static_cast<unsigned char>(text[position + 1]);
    const unsigned char length = TokenLengthOfCode(code);
    result.push_back(static_cast<char>(TOKEN_START));
    result.push_back(static_cast<char>(length));
    result.push_back(static_cast<char>(code));
    position += 2;
    // The argument bytes, as far as the text has them, are copied unread.
    const size_t arguments = std::min<size_t>(length - 2u, text.size() - position);
    result.append(text, position, arguments);
    position += arguments;
  }
  return result;
}

std::string TokensToEscapeText(std::string text) {
  return RewriteTokens(text, [](std::string_view token, std::string& out) {
    const auto code = static_cast<unsigned char>(token[2]);
    const char* escape = token.size() == 3 ? EscapeTextOfShortToken(code) : nullptr;
    if (escape != nullptr) {
      out += escape;
    } else if (!(token.size() == 6 && IsDroppedLongToken(code))) {
      out += token;
    }
  });
}

std::string UnescapeBackslashTokens(std::string text) {
  return RewriteTokens(text, [](std::string_view token, std::string& out) {
    if (token.size() == 3 && static_cast<unsigned char>(token[2]) == TOKEN_BACKSLASH) {
      out.push_back('\\');
    } else {
      out += token;
    }
  });
}
