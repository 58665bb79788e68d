/*
 * Checks the conversion from UTF-8 to UTF-16 on a table of named cases, covering well-formed text
 * of one to four bytes a character and damaged input.
 */
#include "catalogue/utf8_to_utf16.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Utf16Case {
  const char* name;
  std::string_view utf8;
  std::u16string_view utf16;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class Utf8ToUtf16Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf8ToUtf16Test, Converts) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// Each byte that cannot be decoded gives one U+FFFD, and decoding resumes at the next byte: E3 82
// at the end gives two, while E3 41 gives one and keeps the A. U+1F600 needs two units, D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToUtf16Test,
    ::testing::Values(Utf16Case{"Empty", "", u""},
                      Utf16Case{"Ascii", "Error\r\n", u"Error\r\n"},
                      Utf16Case{"TwoByte", "×", u"×"},
                      Utf16Case{"ThreeByteJapanese", "エラー【】", u"エラー【】"},
                      Utf16Case{"HalfWidthKatakana", "ｺﾓﾝ", u"ｺﾓﾝ"},
                      Utf16Case{"FourByteToSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                      Utf16Case{"StrayContinuationByte", "a\x80z", u"a\uFFFDz"},
                      Utf16Case{"CutOffAtEnd", "a\xE3\x82", u"a\uFFFD\uFFFD"},
                      Utf16Case{"BrokenInTheMiddle", "\xE3\x41", u"\uFFFDA"},
                      Utf16Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf16Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

}  // namespace
