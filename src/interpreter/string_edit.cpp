// The edits of the string command (see string_edit.h).
#include "interpreter/string_edit.h"

#include <algorithm>

#include "runtime/text_tokens.h"

namespace {

// Cuts, searches and rewrites text for the string command, with each function working only on its
// arguments and returning new strings. Searches go through Find, so a match respects token bounds,
// while the character splits step with CharacterLengthAt, so a token or multi-byte character moves
// as one piece. No state is kept between calls.
constexpr std::string_view BACKSLASH_TOKEN = "\x01\x02\x01";

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// A negative result means no match, so callers test the sign before casting back to size_t.
int Find(std::string_view text, std::string_view needle, size_t start) {
  return FindInEncodedText(text, needle, static_cast<int>(std::min(start, text.size())));
}

}  // namespace

// Returns 0 only at or past the end, so a walk adding the result always advances. `badLead` is
// never cleared here; the caller must start it as false.
size_t CharacterLengthAt(std::string_view text, size_t position, bool* badLead) {
  if (position >= text.size()) return 0;
  const size_t left = text.size() - position;
  const unsigned char lead = static_cast<unsigned char>(text[position]);
  size_t length = 1;
  // The length byte is read only when it exists. For 0x01 0x02 0x01 it is 2, giving 3 bytes.
  if (lead == TOKEN_START && left >= 2) {
    length = static_cast<size_t>(static_cast<unsigned char>(text[position + 1])) + 1;
  } else if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else if ((lead & 0xFC) == 0xF8) {
    length = 5;
  } else if ((lead & 0xFE) == 0xFC) {
    length = 6;
  } else if (badLead) {
    *badLead = true;
  }
  // A character cut short at the end counts what remains: a three-byte lead with one byte after it
  // gives 2.
  return std::clamp<size_t>(length, 1, left);
}

StringSplit SplitFirstLine(std::string_view source) {
  std::string text = WithoutCarriageReturns(source);
  StringSplit split;
  const int lineFeed = Find(text, "\n", 0);
  if (lineFeed < 0) {
    split.taken = std::move(text);
    return split;
  }
  // The rest is copied out before the resize below discards it. "a\r\nb" gives "a" and "b".
  split.rest = text.substr(static_cast<size_t>(lineFeed) + 1);
  text.resize(static_cast<size_t>(lineFeed));
  split.taken = std::move(text);
  return split;
}

StringSplit SplitFirstCharacter(std::string_view source) {
  StringSplit split;
  const size_t length = CharacterLengthAt(source, 0, &split.badLead);
  split.taken = source.substr(0, length);
  split.rest = source.substr(length);
  return split;
}

// Walked forwards because a token's extent is known only from its start. An empty source gives two
// empty parts.
StringSplit SplitLastCharacter(std::string_view source) {
  size_t last = 0;
  for (size_t position = 0; position < source.size();) {
    last = position;
    position += CharacterLengthAt(source, position);
  }
  StringSplit split;
  split.taken = source.substr(last);
  split.rest = source.substr(0, last);
  return split;
}

std::string BackslashesAsTokens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\')
      out += BACKSLASH_TOKEN;
    else
      out += c;
  }
  return out;
}

std::string RemoveEveryOccurrence(std::string text, std::string_view source) {
  if (source.empty()) return text;
  // A removal can only make a new occurrence that reaches into the gap, so
  // the search may go on just before it; where tokens are about, a token's
  // bounds depend on everything before it, and the search starts over.
  const bool tokens = text.find(static_cast<char>(TOKEN_START)) != std::string::npos ||
                      source.find(static_cast<char>(TOKEN_START)) != std::string_view::npos;
  size_t start = 0;
  for (int found = Find(text, source, 0); found >= 0; found = Find(text, source, start)) {
    const size_t at = static_cast<size_t>(found);
    text.erase(at, source.size());
    // An occurrence reaching into the gap starts at most source.size() - 1 bytes before it.
    // "xaabb" less "ab": erased at 2, searched again from 1, leaving "x". The comparison keeps the
    // unsigned subtraction from wrapping.
    start = tokens ? 0 : (at >= source.size() - 1 ? at - (source.size() - 1) : 0);
  }
  return text;
}

std::string ReplaceEveryOccurrence(std::string_view text, std::string_view source, std::string_view replacement,
                                   size_t maxBytes) {
  if (source.empty()) return std::string(text);
  std::string out;
  size_t copied = 0;
  for (int found = Find(text, source, 0); found >= 0; found = Find(text, source, copied)) {
    if (out.empty()) out.reserve(std::min(text.size(), maxBytes) + replacement.size());
    out.append(text, copied, static_cast<size_t>(found) - copied);
    out.append(replacement);
    // Marks both the first uncopied byte and the next search start; replacements go to `out`, so
    // they are never searched.
    copied = static_cast<size_t>(found) + source.size();
    if (out.size() > maxBytes) return out;
  }
  out.append(text, copied);
  return out;
}

std::string TextBefore(std::string_view text, std::string_view source) {
  const int found = Find(text, source, 0);
  if (found < 0) return std::string(STRING_NOT_FOUND);
  return std::string(text.substr(0, static_cast<size_t>(found)));
}

std::string TextAfter(std::string_view text, std::string_view source) {
  const int found = Find(text, source, 0);
  if (found < 0) return std::string(STRING_NOT_FOUND);
  // With "key=val" and "=", 3 + 1 gives "val"; a match at the very end gives an empty string.
  return std::string(text.substr(static_cast<size_t>(found) + source.size()));
}
