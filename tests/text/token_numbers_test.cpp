// The number forms of processed-text tokens, at the ends of their ranges.
#include <gtest/gtest.h>

#include <string>

#include "text/token_numbers.h"

namespace {

// One number form under test: an encoder with its decoder, the exact encoded size, and a range
// whose two ends both count.
struct FormCase {
  const char* name;
  std::string (*encode)(int32_t);
  int32_t (*decode)(std::string_view);
  size_t bytes;
  int32_t low, high;
};

class NumberForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(NumberForms, RoundTripAtTheEndsOfTheirRangesWithoutZeroOrLeadBytes) {
  const FormCase& form = GetParam();
  // Both ends, their neighbours and the middle: -100 to 100 gives -100, -99, 0, 99 and 100; the
  // slot's 0 to 3 merely repeats 1.
  for (int32_t value : {form.low, form.low + 1, (form.low + form.high) / 2, form.high - 1, form.high}) {
    const std::string bytes = form.encode(value);
    ASSERT_EQ(bytes.size(), form.bytes) << value;
    EXPECT_EQ(form.decode(bytes), value);
    for (char b : bytes) {
      // Tokens start with 0x01, so that byte inside a number could pass for the start of another
      // token, and a zero would end a C string.
      EXPECT_NE(b, '\0') << value;
      EXPECT_NE(b, '\x01') << value;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, NumberForms,
    ::testing::Values(FormCase{"Slot", EncodeSlotNumber, DecodeSlotNumber, 1, 0, 3},
                      FormCase{"Shift", EncodeShiftNumber, DecodeShiftNumber, 1, -100, 100},
                      FormCase{"TwoDigits", EncodeTwoDigits, DecodeTwoDigits, 2, 0, 10000},
                      FormCase{"TwoDigitsToTheirLimit", EncodeTwoDigits, DecodeTwoDigits, 2, 0, TOKEN_TWO_DIGITS_MAX},
                      FormCase{"ThreeDigits", EncodeThreeDigits, DecodeThreeDigits, 3, 0, 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberTokens, TheColourExampleIsSevenBytes) {
  EXPECT_EQ(MakeNumberToken(TOKEN_COLOR, 300), std::string("\x01\x06\x02\x0E\x12\x3A\x01", 7));
  EXPECT_EQ(MakeToken(TOKEN_EDGE_ON), "\x01\x02\x05");
}

TEST(NumberTokens, EachTokenIsAsLongAsItsLengthByteSays) {
  for (int code = 0; code < 0x40; ++code) {
    const unsigned char length = TokenLengthOfCode(static_cast<unsigned char>(code));
    if (length == 0) continue;
    // 3 is the top of the slot form's range and lies within the other ranges tested above, so it
    // suits each of those forms.
    const std::string token = MakeNumberToken(static_cast<TextTokenCode>(code), 3);
    EXPECT_EQ(token.size(), length + 1u) << code;
    EXPECT_EQ(TokenLengthAt(token, 0), token.size()) << code;
  }
  // The loop above skips codes of length 0, so these are pinned here; 0xFF also lies beyond its
  // limit of 0x40.
  for (unsigned char unused : {0x00, 0x08, 0x0A, 0x0D, 0x1C, 0x2A, 0xFF}) EXPECT_EQ(TokenLengthOfCode(unused), 0) << int(unused);
}

}  // namespace
