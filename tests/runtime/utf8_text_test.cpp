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
