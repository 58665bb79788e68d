// Base64, URL encoding, decimal text and the catalogue-text filler.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/text_encoders.h"

namespace {

// Lets the Base64 cases be written as text, while the tests below compare each encoder's output
// with fixed strings.
std::string Base64Of(std::string_view text) {
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return EncodeBase64(bytes);
}

TEST(EncodeBase64, MatchesTheStandardVectors) {
  EXPECT_EQ(Base64Of(""), "");
  EXPECT_EQ(Base64Of("f"), "Zg==");
  EXPECT_EQ(Base64Of("fo"), "Zm8=");
  EXPECT_EQ(Base64Of("foo"), "Zm9v");
  EXPECT_EQ(Base64Of("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64Of("fooba"), "Zm9vYmE=");
  EXPECT_EQ(Base64Of("foobar"), "Zm9vYmFy");
  // These bits split into 62, 63, 63, 62, which covers the last two characters of the alphabet.
  EXPECT_EQ(Base64Of("\xFB\xFF\xFE"), "+//+");
}

TEST(PercentEncode, KeepsTheSafeCharactersAndEncodesEveryOtherByte) {
  EXPECT_EQ(PercentEncode("Az09*.-_&="), "Az09*.-_&=");
  EXPECT_EQ(PercentEncode("a b"), "a+b");
  // The accented letter is two bytes in UTF-8, and each is encoded separately.
  EXPECT_EQ(PercentEncode("\u00E9/?"), "%C3%A9%2F%3F");
}

TEST(IntToText, WritesDecimals) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-42), "-42");
  // Its positive counterpart doesn't fit an int, so negating first would overflow.
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
}

}  // namespace
