// The three conversions of processed text, and how they treat a token that
// would run past the end of the text.
#include <gtest/gtest.h>

#include <string>

#include "text/token_conversions.h"
#include "text/token_numbers.h"

namespace {

// Builds a string from byte values. Spelling them as hex escapes in literals would be fragile,
// since an escape swallows any hex digit that follows it, as in "\x01b".
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text.push_back(static_cast<char>(b));
  return text;
}

const std::string D3 = Bytes({0x0E, 0x0F, 0x10});  // three digit bytes

// An old token is the lead byte 1, a code and its digits; the current form puts a length byte
// after the lead. That length counts the bytes after the lead, itself included: 1, 0x16 and three
// digits become 1, 5, 0x16 and the same digits. The name becomes part of the test name, so it must
// be unique and hold only letters, digits or underscores.
struct UpgradeCase {
  const char* name;
  std::string input, expected;
};

class Upgrade : public ::testing::TestWithParam<UpgradeCase> {};

// In ClosingByteIsNoHead the last digit is itself a 1. It must be passed over with its token, or
// the following "x" would be read as a code.
TEST_P(Upgrade, GivesTheCurrentHeads) { EXPECT_EQ(UpgradeOldTokens(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, Upgrade,
    ::testing::Values(
        UpgradeCase{"NoLeadByte", "plain text", "plain text"},
        UpgradeCase{"IconAfterALetter", "A" + Bytes({1, 0x16}) + D3, "A" + Bytes({1, 5, 0x16}) + D3},
        UpgradeCase{"ClosingByteIsNoHead", Bytes({1, 3, 0x0E, 0x26, 1}) + "x", Bytes({1, 5, 3, 0x0E, 0x26, 1}) + "x"},
        UpgradeCase{"Backslash", Bytes({1, 1}), Bytes({1, 2, 1})},
        UpgradeCase{"Shift", Bytes({1, 7}), Bytes({1, 3, 7})},
        UpgradeCase{"FontSlot", Bytes({1, 0x11}), Bytes({1, 4, 0x11})},
        UpgradeCase{"ColourKeepsItsDigits", Bytes({1, 2, 0x0E, 0x12, 0x3A, 1}) + "z",
                    Bytes({1, 6, 2, 0x0E, 0x12, 0x3A, 1}) + "z"},
        UpgradeCase{"LeadAtTheEnd", "ab" + Bytes({1}), "ab" + Bytes({1})},
        UpgradeCase{"NoOldCode", Bytes({1, 0x21, 'q'}), Bytes({1, 0x21, 'q'})},
        UpgradeCase{"TwoInARow", Bytes({1, 0x13, 1, 0x0E}), Bytes({1, 2, 0x13, 1, 2, 0x0E})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeOldTokensHeads, EveryOldCodeGetsTheLengthOfItsCurrentToken) {
  for (int code = 1; code <= 0x20; ++code) {
    const unsigned char length = TokenLengthOfCode(static_cast<unsigned char>(code));
    // Length 0 marks a code without a token, and its bytes must pass through unchanged.
    if (length == 0) {
      EXPECT_EQ(UpgradeOldTokens(Bytes({1, code, 'x'})), Bytes({1, code, 'x'})) << code;
      continue;
    }
    // Length and code take two of the counted bytes, so length - 2 digits remain: three for length
    // 5, none for length 2. The subtraction needs a length of at least 2.
    const std::string old = Bytes({1, code}) + std::string(length - 2u, '\x0E');
    const std::string upgraded = UpgradeOldTokens(old);
    EXPECT_EQ(upgraded, Bytes({1, length, code}) + std::string(length - 2u, '\x0E')) << code;
  }
}

// Inputs here are in the current form. A token is complete only if as many bytes as its length
// follow the lead: 1, 5, 0x16, 0x0E has three of five and must stay as it is.
struct EscapeCase {
  const char* name;
  std::string input, expected;
};

class ToEscapeText : public ::testing::TestWithParam<EscapeCase> {};

// AfterAnUnlistedTokenTheWalkGoesOn has a kept token ending in the digit 1 right before a new
// lead. Stepping over all six of its bytes is what lets the next token become \N.
TEST_P(ToEscapeText, GivesTheEscapeText) { EXPECT_EQ(TokensToEscapeText(GetParam().input), GetParam().expected); }

// Built by the library's own function, so the cases do not depend on how 300 is spelled in digits.
const std::string COLOUR = MakeNumberToken(TOKEN_COLOR, 300);

INSTANTIATE_TEST_SUITE_P(
    Table, ToEscapeText,
    ::testing::Values(
        EscapeCase{"Backslash", Bytes({1, 2, 1}), "\\"},
        EscapeCase{"LeftAlignment", "a" + Bytes({1, 2, 0x13}) + "b", "a<L>b"},
        EscapeCase{"IconDropped", "x" + Bytes({1, 5, 0x16}) + D3 + "y", "xy"},
        EscapeCase{"OthersStay", COLOUR + Bytes({1, 2, 0x2A}) + Bytes({1, 5, 0x25}) + D3,
                   COLOUR + Bytes({1, 2, 0x2A}) + Bytes({1, 5, 0x25}) + D3},
        EscapeCase{"AfterAnUnlistedTokenTheWalkGoesOn",
                   Bytes({1, 2, 0x2A}) + Bytes({1, 2, 0x05}) + Bytes({1, 5, 0x26, 0x0E, 0x0E, 1}) + Bytes({1, 2, 0x06}),
                   Bytes({1, 2, 0x2A}) + "\\E" + Bytes({1, 5, 0x26, 0x0E, 0x0E, 1}) + "\\N"},
        EscapeCase{"EveryShortCode",
                   Bytes({1, 2, 0x09, 1, 2, 0x0B, 1, 2, 0x0E, 1, 2, 0x0F, 1, 2, 0x10, 1, 2, 0x14, 1, 2, 0x15, 1, 2,
                          0x17, 1, 2, 0x1A, 1, 2, 0x1B, 1, 2, 0x20, 1, 2, 0x22, 1, 2, 0x28, 1, 2, 0x29}),
                   "\\r[\\<\\.\\!\\^<C><R>\\img[\\A+\\A-\\>\\imgS[\\sh+\\sh-"},
        EscapeCase{"CutShortLongTokenStaysText", "x" + Bytes({1, 5, 0x16, 0x0E}), "x" + Bytes({1, 5, 0x16, 0x0E})},
        EscapeCase{"CutShortShortTokenStaysText", "x" + Bytes({1, 2}), "x" + Bytes({1, 2})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToEscapeTextSpeed, ALongTextIsWalkedOnce) {
  // The same result as replacing token by token from the start, on a text
  // where that would move megabytes for every token.
  std::string text;
  std::string expected;
  // Each round adds eight bytes, one token that stays and one that shrinks to \E, so the input
  // reaches 800,000 bytes and the result 700,000.
  for (int i = 0; i < 100000; ++i) {
    text += Bytes({1, 2, 0x2A}) + "ab" + Bytes({1, 2, 0x05});
    expected += Bytes({1, 2, 0x2A}) + "ab\\E";
  }
  EXPECT_EQ(TokensToEscapeText(text), expected);
}

TEST(UnescapeBackslashTokens, OnlyBackslashTokensChange) {
  EXPECT_EQ(UnescapeBackslashTokens("x\\y"), "x\\y");
  // The code of a backslash token equals the lead byte, so two in a row put 1 next to 1. Each must
  // be consumed whole to give exactly two backslashes.
  EXPECT_EQ(UnescapeBackslashTokens(Bytes({1, 2, 1, 1, 2, 1})), "\\\\");
  EXPECT_EQ(UnescapeBackslashTokens(COLOUR + Bytes({1, 2, 1})), COLOUR + "\\");
  // One byte short of its length, the token is kept rather than converted or read past the end.
  EXPECT_EQ(UnescapeBackslashTokens("a" + Bytes({1, 2})), "a" + Bytes({1, 2}));
}

}  // namespace
