// Searching and stripping text that holds control tokens.
#include <gtest/gtest.h>

#include <string>

#include "runtime/text_tokens.h"

namespace {

// A token of the given type whose payload follows the type byte.
std::string Token(unsigned char type, const std::string& payload = "") {
  // The length byte counts itself, the type and the payload, but not the leading 0x01. Token(5,
  // "ab") is 01 04 05 61 62: length byte 4, five bytes in all.
  return std::string{'\x01', static_cast<char>(payload.size() + 2), static_cast<char>(type)} + payload;
}

TEST(TokenLengthAt, AcceptsOnlyTokensThatFitTheText) {
  EXPECT_EQ(TokenLengthAt(Token(5, "ab"), 0), 5u);
  // A length byte of 9 needs ten bytes in all, and the text has four.
  EXPECT_EQ(TokenLengthAt("\x01\x09" "ab", 0), 0u);  // runs past the end
  EXPECT_EQ(TokenLengthAt("\x01\x01" "ab", 0), 0u);  // no room for a type
  EXPECT_EQ(TokenLengthAt("\x01", 0), 0u);
  EXPECT_EQ(TokenLengthAt("a" + Token(5), 0), 0u);
}

TEST(FindInEncodedText, ShortNeedlesSkipTokensLongOnesDoNot) {
  // The x is at 0, the token fills 1 to 7 with its payload from 4, and the plain "ab" starts at 8.
  // A result of 4 therefore means the search looked inside the token.
  const std::string text = "x" + Token(7, "abcd") + "ab";
  EXPECT_EQ(FindInEncodedText(text, "a", 0), 8);
  EXPECT_EQ(FindInEncodedText(text, "ab", 0), 8);
  EXPECT_EQ(FindInEncodedText(text, "abc", 0), -1);  // the longest short needle
  EXPECT_EQ(FindInEncodedText(text, "abcd", 0), 4);
  EXPECT_EQ(FindInEncodedText(text, "x", 1), -1);
  EXPECT_EQ(FindInEncodedText(text, "", 0), -1);
}

TEST(FindInEncodedText, ANeedleThatStartsATokenFindsIt) {
  const std::string token = Token(1);
  // The needle is three bytes long and so counts as short. It is found only if a match is tried at
  // a token's first byte before the token is skipped.
  EXPECT_EQ(FindInEncodedText("ab" + token, token, 0), 2);
}

TEST(FindInEncodedText, AMalformedTokenIsSearchedAsOrdinaryBytes) {
  // Its length byte claims more bytes than the text has.
  EXPECT_EQ(FindInEncodedText("\x01\x40" "ab", "a", 0), 2);
  EXPECT_EQ(FindInEncodedText("ab\x01", "\x01", 0), 2);
}

TEST(FindInEncodedText, StartsOutsideTheTextFindNothing) {
  // A start equal to the text's length already lies outside it.
  EXPECT_EQ(FindInEncodedText("abc", "c", 3), -1);
  EXPECT_EQ(FindInEncodedText("abc", "c", 99), -1);
  EXPECT_EQ(FindInEncodedText("abc", "a", -5), -1);
  EXPECT_EQ(FindInEncodedText("abc", "c", 2), 2);
}

TEST(StripControlTokens, TurnsEachTokenKindIntoWhatIsShown) {
  EXPECT_EQ(StripControlTokens("a" + Token(TOKEN_TYPE_BACKSLASH) + "b"), "a\\b");
  // The shown part ends at the comma, and the reading is dropped up to and including the closing
  // bracket.
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_RUBY) + "kanji,reading]>"), "<kanji>");
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_HIDDEN_A) + "hidden]>"), "<>");
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_HIDDEN_B) + "hidden]>"), "<>");
  // A token of a kind without special handling vanishes whole, payload included.
  EXPECT_EQ(StripControlTokens("<" + Token(40, "zz") + ">"), "<>");
}

TEST(StripControlTokens, MissingEndMarksDropOnlyToTheEnd) {
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_RUBY) + "kanji"), "<kanji");
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_RUBY) + "kanji,reading"), "<kanji");
  EXPECT_EQ(StripControlTokens("<" + Token(TOKEN_TYPE_HIDDEN_A) + "hidden"), "<");
}

TEST(StripControlTokens, KeepsMalformedTokensAsBytes) {
  // The length byte 0x30 asks for 49 bytes where three remain, so nothing is stripped.
  EXPECT_EQ(StripControlTokens("a\x01\x30" "b"), "a\x01\x30" "b");
  EXPECT_EQ(StripControlTokens("a\x01"), "a\x01");
}

}  // namespace
