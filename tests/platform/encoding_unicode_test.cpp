// Our own UTF-8 and UTF-16 conversions: malformed input, surrogates and
// characters outside the basic plane.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

struct Utf8Case {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

void PrintTo(const Utf8Case& c, std::ostream* out) { *out << c.name; }

class Utf8ToUtf16Cases : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16Cases, ConvertsWithOneReplacementPerMalformedPiece) {
  EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A cut-off sequence whose bytes fit so far is one piece: E3 81 at the end gives one U+FFFD. A
// second byte outside the lead's range ends the piece at once, so ED A0 80 gives three: the lead,
// then each stray continuation. EmbeddedZero passes its length because construction from a bare
// literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8ToUtf16Cases,
    ::testing::Values(Utf8Case{"Ascii", "abc", u"abc"},
                      Utf8Case{"TwoAndThreeBytes", "\xC3\xA9\xE3\x81\x82", u"\u00E9\u3042"},
                      Utf8Case{"FourBytesMakeASurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
                      Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                      Utf8Case{"BadFollower", "\xC3(", u"\uFFFD("},
                      Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"Overlong", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"CutOffAtTheEnd", "a\xE3\x81", u"a\uFFFD"},
                      Utf8Case{"StrayContinuation", "\x80z", u"\uFFFDz"},
                      Utf8Case{"ByteNeverInUtf8", "\xFF", u"\uFFFD"},
                      Utf8Case{"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8, PairsJoinAndLoneSurrogatesBecomeReplacements) {
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  // The unit after a lone high surrogate must survive: only D83D is replaced and the x is read
  // afresh.
  EXPECT_EQ(Utf16ToUtf8(u"\xD83Dx"), "\uFFFDx");
  EXPECT_EQ(Utf16ToUtf8(u"x\xDE00"), "x\uFFFD");
  // Both halves are here, but low before high makes no pair, so each gets its own replacement.
  EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), "\uFFFD\uFFFD");
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D"), "\uFFFD");
}

TEST(Utf16ToUtf8, EveryCodePointSurvivesARoundTrip) {
  for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates have no well-formed UTF-8, so they cannot make the round trip.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string utf8;
    AppendUtf8(utf8, codePoint);
    const Utf8Step step = DecodeUtf8At(utf8, 0);
    // The loop also passes through U+FFFD itself, where the code point alone could not tell a good
    // decode from a replacement; wellFormed can.
    ASSERT_TRUE(step.wellFormed && step.codePoint == codePoint && step.length == utf8.size()) << static_cast<uint32_t>(codePoint);
    ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(utf8)), utf8) << static_cast<uint32_t>(codePoint);
  }
}

TEST(DecodeUtf8At, TheEndOfTheTextIsAnEmptyStep) {
  // A walk that adds each step's length would stand still here, so it must stop on the zero length
  // or check the end itself.
  EXPECT_EQ(DecodeUtf8At("ab", 2).length, 0u);
  EXPECT_EQ(DecodeUtf8At("", 0).length, 0u);
}

TEST(SanitizeUtf8, KeepsWellFormedTextAndReplacesTheRest) {
  EXPECT_EQ(SanitizeUtf8("a\xE3\x81\x82"), "a\xE3\x81\x82");
  EXPECT_EQ(SanitizeUtf8("a\xE3\x81"), "a\uFFFD");
}

}  // namespace
}  // namespace platform
