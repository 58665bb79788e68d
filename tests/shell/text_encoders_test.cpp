// Base64, URL encoding, decimal text and the catalogue-text filler.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "shell/catalog_format.h"
#include "shell/text_encoders.h"

namespace {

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
  // The three bytes split into the six-bit groups 62, 63, 63, 62, so this is the one case that
  // reaches the last two letters of the alphabet, + and /.
  EXPECT_EQ(Base64Of("\xFB\xFF\xFE"), "+//+");
}

TEST(PercentEncode, KeepsTheSafeCharactersAndEncodesEveryOtherByte) {
  EXPECT_EQ(PercentEncode("Az09*.-_&="), "Az09*.-_&=");
  EXPECT_EQ(PercentEncode("a b"), "a+b");
  // Encoding goes byte by byte, not character by character: é is the two UTF-8 bytes C3 A9 and
  // becomes two escapes.
  EXPECT_EQ(PercentEncode("\u00E9/?"), "%C3%A9%2F%3F");
}

TEST(IntToText, WritesDecimals) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-42), "-42");
  // INT_MIN has no positive counterpart in int, so a conversion that simply negated its input
  // would overflow here.
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
}

// The name becomes the last part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct FormatCase {
  const char* name;
  std::string format;
  std::vector<CatalogArg> args;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class FormatCatalogTextCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCatalogTextCases, FillsConversionsWithoutTheCLibrary) {
  const FormatCase& c = GetParam();
  std::string text;
  // The arguments are written out as a braced list, whose length is fixed at compile time, so each
  // count needs its own call. The last branch passes exactly two; a case with three would need a
  // branch of its own.
  switch (c.args.size()) {
    case 0: text = FormatCatalogText(c.format, {}); break;
    case 1: text = FormatCatalogText(c.format, {c.args[0]}); break;
    default: text = FormatCatalogText(c.format, {c.args[0], c.args[1]}); break;
  }
  EXPECT_EQ(text, c.expected);
}

// Arguments are consumed left to right: in "a%sb%dc" the "-" fills %s and nothing is left for %d,
// which gives "a-bc". Hex and unsigned conversions take the low 32 bits, so -1 gives FFFFFFFF and
// 4294967295, while %I64d keeps the full value.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatCatalogTextCases,
    ::testing::Values(
        FormatCase{"Integers", "%d/%d", {int64_t{3}, int64_t{-4}}, "3/-4"},
        FormatCase{"SixtyFourBit", "%I64d", {int64_t{9000000000}}, "9000000000"},
        FormatCase{"SpaceFlagText", "[% s]", {std::string_view("x")}, "[x]"},
        FormatCase{"MissingArgumentWritesNothing", "a%sb%dc", {std::string_view("-")}, "a-bc"},
        FormatCase{"Percent", "100%%", {}, "100%"},
        FormatCase{"ZeroPaddedWidth", "%02d:%3d", {int64_t{7}, int64_t{5}}, "07:  5"},
        FormatCase{"NumberForText", "%s", {int64_t{12}}, "12"},
        FormatCase{"TextForNumber", "%d", {std::string_view("ab")}, "ab"},
        FormatCase{"NotAConversion", "50% off %", {}, "50% off %"},
        FormatCase{"Hex", "%x %X", {int64_t{255}, int64_t{-1}}, "ff FFFFFFFF"},
        FormatCase{"UnsignedOfNegative", "%u", {int64_t{-1}}, "4294967295"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
