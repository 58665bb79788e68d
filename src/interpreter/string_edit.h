#pragma once
// The edits of the string command as pure functions of the target's current
// text and the source text, so that tests call them directly. Texts are in
// the processed form: a literal backslash may be the three-byte token
// 0x01 0x02 0x01, and searches skip tokens (FindInEncodedText).
#include <cstddef>
#include <string>
#include <string_view>

// A text split in two: the part the command keeps as its source and the
// rest a source variable receives.
struct StringSplit {
  std::string taken;
  std::string rest;
  bool badLead = false;  // the first byte began no character (taken as one byte)
};

// Bytes of the character at `position`: a token by its length byte + 1, a
// UTF-8 character by its lead byte (1 to 6), at most what is left of the
// text. A byte that begins no character counts 1 and sets `badLead`.
size_t CharacterLengthAt(std::string_view text, size_t position, bool* badLead = nullptr);

// The text without its CR bytes, cut at the first line feed: the line before
// it and the text after it (empty without a line feed).
StringSplit SplitFirstLine(std::string_view source);
// The first character and the text after it.
StringSplit SplitFirstCharacter(std::string_view source);
// The last character and the text before it (walked from the start).
StringSplit SplitLastCharacter(std::string_view source);

// Every plain backslash as the literal-backslash token.
std::string BackslashesAsTokens(std::string_view text);
// The text with every occurrence of `source` removed, searching again from
// the start after each removal ("aabb" less "ab" is empty). An empty source
// removes nothing.
std::string RemoveEveryOccurrence(std::string text, std::string_view source);
// Every occurrence of `source` replaced by `replacement`, the search going on
// after each inserted replacement (so "a" by "aa" ends). One pass. Once the
// result passes `maxBytes` no more is added to it (the caller cuts it back).
std::string ReplaceEveryOccurrence(std::string_view text, std::string_view source, std::string_view replacement,
                                   size_t maxBytes);
// The part before, or after, the first occurrence of `source`; "<<NotFound>>"
// when there is none or the source is empty.
std::string TextBefore(std::string_view text, std::string_view source);
std::string TextAfter(std::string_view text, std::string_view source);

inline constexpr std::string_view STRING_NOT_FOUND = "<<NotFound>>";
