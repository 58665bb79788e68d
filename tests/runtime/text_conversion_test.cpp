// Conversions between UTF-8, UTF-16 and the game's ANSI code page.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"

namespace {

TEST(CodePageOfLocaleName, ReadsTheDigitsAfterTheFirstDot) {
  EXPECT_EQ(CodePageOfLocaleName("jpn_jpn.932"), 932);
  EXPECT_EQ(CodePageOfLocaleName("ENU_USA.1252"), 1252);
  EXPECT_EQ(CodePageOfLocaleName("a.12b.34"), 12);
  EXPECT_EQ(CodePageOfLocaleName("no_dot"), 0);
  EXPECT_EQ(CodePageOfLocaleName("dot_only."), 0);
  EXPECT_EQ(CodePageOfLocaleName(""), 0);
  EXPECT_EQ(CodePageOfLocaleName("x.99999999999999999999"), 0);
}

// The names of the table are known by where they lie; their code pages are
// the ones any copy of the same text reads.
TEST(CodePageOfLocaleName, TheTablesNamesReadAsTheirCopiesDo) {
  for (std::string_view name : g_localeNames) {
    const std::string copy(name);
    EXPECT_EQ(CodePageOfLocaleName(name), CodePageOfLocaleName(copy)) << name;
  }
  EXPECT_EQ(CodePageOfLocaleName(g_localeNames[1]), 932);
  EXPECT_EQ(CodePageOfLocaleName(g_localeNames[5]), 1252);
  EXPECT_EQ(CodePageOfLocaleName(g_localeNames[7]), 0);
  // A part of a name of the table is a name of its own.
  EXPECT_EQ(CodePageOfLocaleName(g_localeNames[5].substr(0, 9)), 1);
}

TEST(GameLocaleName, FollowsTheCharacterCodeTypeAndToleratesBadOnes) {
  const int32_t saved = g_charCodeIndex;
  g_charCodeIndex = 2;
  EXPECT_EQ(GameLocaleName(), "KOR_KOR.949");
  g_charCodeIndex = 42;
  EXPECT_EQ(GameLocaleName(), "");
  g_charCodeIndex = -1;
  EXPECT_EQ(GameLocaleName(), "");
  g_charCodeIndex = saved;
}

TEST(AnsiConversion, EachCharacterCodeTypeReadsItsCodePage) {
  EXPECT_EQ(AnsiToUtf8("\x82\xA0", g_localeNames[1]), "\u3042");
  EXPECT_EQ(AnsiToUtf8("\xB0\xA1", g_localeNames[2]), "\uAC00");
  EXPECT_EQ(AnsiToUtf8("\xA4\x40", g_localeNames[3]), "\u4E00");
  EXPECT_EQ(AnsiToUtf8("\xB0\xA1", g_localeNames[4]), "\u554A");
  EXPECT_EQ(AnsiToUtf8("\xE9", g_localeNames[6]), "\u00E9");
  EXPECT_EQ(Utf8ToAnsi("\u00E9", g_localeNames[5]), "\xE9");
  EXPECT_EQ(AnsiToUtf8("", g_localeNames[1]), "");
}

TEST(WideConversion, RoundTripsThroughUtf16) {
  EXPECT_EQ(Utf8ToWide("a\u3042\U0001F600"), u"a\u3042\U0001F600");
  EXPECT_EQ(WideToUtf8(u"a\u3042\U0001F600"), "a\u3042\U0001F600");
}

TEST(WideToAnsi, SkipsAByteOrderMarkOnlyBeforeFurtherText) {
  EXPECT_EQ(WideToAnsi(u"\uFEFFa", "ENU_USA.1252"), "a");
  EXPECT_EQ(WideToAnsi(u"\uFFFEa", "ENU_USA.1252"), "a");
  EXPECT_EQ(WideToAnsi(u"\uFEFF", "ENU_USA.1252"), "?");
  EXPECT_EQ(WideToAnsi(u"a\uFEFF", "ENU_USA.1252"), "a?");
  EXPECT_EQ(WideToAnsi(u"\u3042", "jpn_jpn.932"), "\x82\xA0");
}

TEST(AnsiToUtf8Encoded, ConvertsThePiecesAndKeepsTheTokens) {
  const std::string ansi = std::string("\x82\xA0") + "\x01\x03\x05\x82" + "\x82\xA2";  // あ, a token, い
  EXPECT_EQ(AnsiToUtf8Encoded(ansi, "jpn_jpn.932"), std::string("\u3042") + "\x01\x03\x05\x82" + "\u3044");
}

TEST(AnsiToUtf8Encoded, TextWithoutTokenFormIsConvertedWhole) {
  // A length byte of 16 or more: no token of ours, so the text is plain.
  const std::string ansi = "\x82\xA0\x01\x14\x82\xA2";
  EXPECT_EQ(AnsiToUtf8Encoded(ansi, "jpn_jpn.932"), AnsiToUtf8(ansi, "jpn_jpn.932"));
  EXPECT_EQ(AnsiToUtf8Encoded(ansi, "jpn_jpn.932"), "\u3042\x01\x14\u3044");
}

TEST(AnsiToUtf8Encoded, ATokenCutOffByTheEndIsOrdinaryText) {
  EXPECT_EQ(AnsiToUtf8Encoded("a\x01\x09xy", "jpn_jpn.932"), "a\x01\x09xy");
  EXPECT_EQ(AnsiToUtf8Encoded("a\x01", "jpn_jpn.932"), "a\x01");
}

}  // namespace
