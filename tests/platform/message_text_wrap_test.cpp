// Message-box texts wrapped so that no line is wider than the box may be.
#include "platform/dialogs/message_text_wrap.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// `name` becomes the test's suffix, so it must be unique within the list and made of letters,
// digits or underscores.
struct WrapCase {
  const char* name;
  const char* text;
  int columns;
  const char* wrapped;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name, not the
// struct's raw bytes.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class MessageTextWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(MessageTextWrap, BreaksLinesThatAreTooWide) {
  EXPECT_EQ(WrapMessageText(GetParam().text, GetParam().columns), GetParam().wrapped);
}

// A break at a space replaces it, and the space need not fit: "file cannot" fills 11 of 12
// columns, and "abcd" all 4. A cut inside a word only adds a line break. "first line\r\n" stays
// whole at 10 columns, so the "\r" takes none.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageTextWrap,
    testing::Values(
        WrapCase{"ShortLineStays", "Cannot open.", 20, "Cannot open."},
        WrapCase{"BreaksAtTheLastSpaceThatFits", "the keys file cannot be read", 12, "the keys\nfile cannot\nbe read"},
        WrapCase{"SpaceAtTheLimitGivesWay", "abcd efgh", 4, "abcd\nefgh"},
        WrapCase{"WordLongerThanALineIsCut", "/a/very/long/path/name", 8, "/a/very/\nlong/pat\nh/name"},
        WrapCase{"OwnLineBreaksStay", "first line\r\nsecond line is long", 10, "first line\r\nsecond\nline is\nlong"},
        WrapCase{"FullWidthCountsTwo", "基本情報データが見つかりません", 8, "基本情報\nデータが\n見つかり\nません"},
        WrapCase{"MixedWidths", "ab漢字cd", 4, "ab漢\n字cd"}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(MessageTextWrapDefault, NoLineOfALongMessageIsWiderThanTheBox) {
  const std::string text =
      "The game's archives cannot be read without the built-in keys: no vizu-keys.conf (the file of built-in "
      "keys) was found: the program looks for it beside itself, at /usr/local/bin/vizu-keys.conf (where a build "
      "puts it), then at /usr/local/share/vizu/vizu-keys.conf (where the install puts it).";
  const std::string wrapped = WrapMessageText(text);
  size_t start = 0;
  // Byte offsets can stand for columns because the text is plain ASCII.
  for (size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, static_cast<size_t>(kMessageBoxColumns));
  // The last line has no line break after it, so the loop leaves it unchecked.
  EXPECT_LE(wrapped.size() - start, static_cast<size_t>(kMessageBoxColumns));
  std::string joined = wrapped;
  for (char& c : joined)
    if (c == '\n') c = ' ';
  // A cut inside a word would add a character and make the two differ.
  EXPECT_EQ(joined, text) << "wrapping only turns spaces into line breaks here";
}

// In a font's units: "i" and "/" 2 wide, every other character 5.
int NarrowOrWide(char32_t c) { return c == U'i' || c == U'/' ? 2 : 5; }

TEST(TextWrapToWidth, BreaksByTheWidthsOfTheCharacters) {
  // Nine characters of 2 make 18; at 17 the ninth no longer fits.
  EXPECT_EQ(WrapTextToWidth("/ii/ii/ii", 18, NarrowOrWide), "/ii/ii/ii") << "18 wide: fits";
  EXPECT_EQ(WrapTextToWidth("/ii/ii/ii", 17, NarrowOrWide), "/ii/ii/i\ni");
  EXPECT_EQ(WrapTextToWidth("ab cd", 20, NarrowOrWide), "ab\ncd") << "at the last space that fits";
  EXPECT_EQ(WrapTextToWidth("ab", 3, NarrowOrWide), "a\nb") << "a line holds one character at least";
  // 5 + 5 + 2 + 5 = 17, and the "e" would make 22.
  EXPECT_EQ(WrapTextToWidth("路径/DebugLog", 20, NarrowOrWide), "路径/D\nebug\nLog");
}

}  // namespace
}  // namespace platform
