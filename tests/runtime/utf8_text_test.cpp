// UTF-8 checks and display widths.
#include <gtest/gtest.h>

#include <string>

#include "runtime/replace_all.h"
#include "runtime/utf8_text.h"

namespace {

TEST(IsValidUtf8, ChecksFollowersButNotOverlongForms) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("a\u3042\U0001F600"));
  EXPECT_TRUE(IsValidUtf8("\xE0\x80\x80"));  // overlong, still UTF-8 in form
  EXPECT_FALSE(IsValidUtf8("\xC3\x28"));
  EXPECT_FALSE(IsValidUtf8("\xC3\xC0"));  // a follower of 0xC0 or above
  EXPECT_FALSE(IsValidUtf8("\xE3\x81\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));     // cut off
  EXPECT_FALSE(IsValidUtf8("\x82\xA0"));     // CP932 text
  EXPECT_FALSE(IsValidUtf8("\xF8\x80\x80\x80\x80"));
  EXPECT_TRUE(IsValidUtf8(std::string("a\0\xFF", 3)));  // ends at the first zero
}

TEST(Utf8DisplayWidth, CountsHalfAndFullWidth) {
  EXPECT_EQ(Utf8DisplayWidth("a\tb"), 2);
  EXPECT_EQ(Utf8DisplayWidth("\u3042\u3044"), 4);
  EXPECT_EQ(Utf8DisplayWidth("\uFF71\uFF72"), 2);  // half-width katakana
  EXPECT_EQ(Utf8DisplayWidth("\U0001F600"), 2);
  EXPECT_EQ(Utf8DisplayWidth("\x80\xC0\xFF"), 0);
  EXPECT_EQ(Utf8DisplayWidth("a\xE3\x81"), 3);      // a character cut off at the end
}

TEST(CutToDisplayWidth, StopsAtTheCharacterThatReachesTheMaximum) {
  EXPECT_EQ(CutToDisplayWidth("\uFF71\uFF72\uFF73", 2, true), "\uFF71\uFF72..");
  EXPECT_EQ(CutToDisplayWidth("ab\u6F22", 3, false), "ab");
  EXPECT_EQ(CutToDisplayWidth("ab\u6F22", 3, true), "ab..");
  EXPECT_EQ(CutToDisplayWidth("abc", 3, true), "abc");
  EXPECT_EQ(CutToDisplayWidth("a\nb", 2, true), "a\nb");
  EXPECT_EQ(CutToDisplayWidth("a\xE3\x81", 9, true), "a\xE3\x81");  // cut off: kept as it is, no overrun
  EXPECT_EQ(CutToDisplayWidth("\U0001F600b", 2, true), "\U0001F600..");  // lead byte F0: four bytes, kept whole
}

// The half-width forms at both ends of each range that counts as one
// column, and the code points just outside. The two routines name different
// ranges: the display width counts U+FF66..U+FFDF as narrow, the cut counts
// U+FF61..U+FF9F.
TEST(DisplayWidths, TheEdgesOfTheHalfWidthRanges) {
  struct Case {
    const char* text;
    int displayWidth, cutWidth;
  };
  const Case cases[] = {
      {"\uFF60", 2, 2},  // just before both ranges
      {"\uFF61", 2, 1},  // the first of the cut's range
      {"\uFF65", 2, 1},  // just before the display width's range
      {"\uFF66", 1, 1},  // the first of the display width's range (EF BD A6)
      {"\uFF7F", 1, 1},  // the last of EF BD xx
      {"\uFF80", 1, 1},  // the first of EF BE xx
      {"\uFF9F", 1, 1},  // the last of the cut's range
      {"\uFFA0", 1, 2},  // just past the cut's range
      {"\uFFBF", 1, 2},  // the last of EF BE xx
      {"\uFFC0", 1, 2},  // the first of EF BF xx
      {"\uFFDF", 1, 2},  // the last of the display width's range
      {"\uFFE0", 2, 2},  // just past it
      {"\uFF3F", 2, 2},  // EF BC BF: a full-width form
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8DisplayWidth(c.text), c.displayWidth) << c.text;
    // A maximum of 1 keeps a one-column character and drops a two-column one.
    EXPECT_EQ(CutToDisplayWidth(c.text, 1, false), c.cutWidth == 1 ? std::string(c.text) : std::string()) << c.text;
  }
}

TEST(ReplaceAll, ReplacesLeftToRightAndNeverInsideAReplacement) {
  EXPECT_EQ(ReplaceAll("a/b/c", "/", "\\"), "a\\b\\c");
  EXPECT_EQ(ReplaceAll("aXa", "a", "aa"), "aaXaa");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAllWide(u"\u3042-\u3042", u"\u3042", u"x"), u"x-x");
}

TEST(ReplaceAll, AnEmptySearchTextReturnsTheInput) {
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllWide(u"abc", u"", u"x"), u"abc");
}

}  // namespace
