// Escape-code expansion against a fake variable store and real databases:
// one behaviour a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "catalogue/system_language.h"
#include "data/database.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "platform/system/step_stops.h"
#include "runtime/utf8_text.h"
#include "state/startup_globals.h"
#include "signal_child.h"
#include "temp_folder.h"
#include "text/escape_expansion.h"
#include "text/escape_scan.h"
#include "text/token_numbers.h"
#include "fake_text_host.h"

namespace {

using text_testing::FakeTextHost;
using text_testing::FakeTextState;
using text_testing::ReportsOf;

// Takes ints so that token bytes such as 1 and 2 can be listed beside characters. Each one is
// pushed on its own, so a zero byte would not end the string early.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text.push_back(static_cast<char>(b));
  return text;
}

// Full expansion gives this token for a doubled backslash or a lone one at the end. Byte 1 opens a
// token and the next byte counts itself and all that follows it, so 1, 2, 1 is three bytes long.
// Values-only expansion leaves backslashes as typed.
const std::string BACKSLASH = Bytes({1, 2, 1});
// Cell addresses of user-database type 3, data 4.
constexpr int32_t CELL_345 = 1003000405;
constexpr int32_t CELL_346 = 1003000406;

// Gives each test a new variable store and puts the globals that expansion reads into a known
// state. Both hosts write to the one event list in state_, so reads, writes and reports can be
// compared in the order they happened.
class Expansion : public ::testing::Test {
 protected:
  void SetUp() override {
    g_vizuFolder = folder_.path().string() + "/";
    // The expected reports are spelled out in Japanese, so the language has to be set before any
    // expansion reports something.
    SetSystemLanguage(LANGUAGE_JAPANESE);
    // "\v[n]" reads 2000000 + n. Variable 3 holds 7 and variable 7 holds 42, so "\v[\v[3]]" passes
    // through both and ends as 42.
    state_.numbers = {{2000003, 7}, {2000007, 42}, {CELL_346, 12}};
    // "\s[n]" reads 3000000 + n. Several values are codes themselves, so the result shows whether
    // the inserted text was expanded again: "\c[2]" becomes a colour token only if it was.
    state_.strings = {{3000000, "Ari"}, {CELL_345, "\\c[2]"}, {3000001, "\\c[2]"}, {3000002, "\\v[3]"}};
    InstallTextHost(std::make_unique<FakeTextHost>(state_));
    InstallErrorReportHost(std::make_unique<text_testing::EventReportHost>(state_));
    g_userDb = Vizu_Database();
    g_userDb.typeDefs.resize(4);
    g_userDb.typeDefs[3].typeName = "Items";
    g_userDb.typeDefs[3].dataNames = {"", "", "", "", "Herb"};
    // "\m" is limited by the screen width, so "\m[9000]" has to come out as 640.
    g_screenWidth = 640;
    // A character shift outside its range is reported only in a test play, so the table rows
    // expect silence; the test that wants the report sets this to 1.
    g_testPlay = 0;
  }
  void TearDown() override {
    // Both hosts keep a reference to state_, which dies with the fixture, so they are taken out
    // here before that happens.
    InstallTextHost(nullptr);
    InstallErrorReportHost(nullptr);
    SetSystemLanguage(LANGUAGE_ENGLISH);
    g_userDb = Vizu_Database();
    g_vizuFolder.clear();
    g_testPlay = 0;
  }

  // The three numbers end up in addresses and calls: 9 in the "\self" address (1000000 + 9 * 10 +
  // n), 3 in the "\cself" address (15000000 + 3 * 100 + n), and 5 as the map set before a "\self"
  // read.
  static std::string Full(const std::string& text) { return ExpandEscapeCodes(text, 9, 3, 5); }
  static std::string ValuesOnly(const std::string& text) { return ExpandEscapeCodes(text, 9, 3, 5, true); }

  testing_support::TempFolder folder_;
  FakeTextState state_;
};

// The last two members have defaults so that most rows need only three values. A values-only row
// must still write an empty report list, because valuesOnly comes after it.
struct ExpansionCase {
  const char* name;
  std::string text;
  std::string expected;
  std::vector<std::string> reports = {};
  bool valuesOnly = false;
};

class ExpansionTable : public Expansion, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(ExpansionTable, GivesTheExpectedTextAndReports) {
  const ExpansionCase& c = GetParam();
  EXPECT_EQ(c.valuesOnly ? ValuesOnly(c.text) : Full(c.text), c.expected);
  // This is compared for every row, so a row that lists no reports also demands that none were
  // made.
  EXPECT_EQ(ReportsOf(state_), c.reports);
}

std::string Colour(int32_t n) { return MakeNumberToken(TOKEN_COLOR, n); }
// The tail of a report whose message takes one line: the fake's location comes second and the
// third line is empty. Reports that also name the refused number put LOC third instead, so they
// cannot use this.
const std::string LOC_REPORT = "|LOC|";

// Codes are worked from the last to the first, so an inner code is replaced before the outer one
// reads its brackets: "\v[\v[3]]" becomes "\v[7]", then "42". That is also why "\ax" is reported
// before the "\font" to its left. A string cell or data name sends the whole text through a second
// pass, while "\s", a number cell or a type name does not. Numbers are brought into each code's
// range, so "\f[1]" gives 2 and "\f[5000]" gives 999.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpansionTable,
    ::testing::Values(
        ExpansionCase{"ColourExample", "\\c[300]", Bytes({1, 6, 2, 0x0E, 0x12, 0x3A, 1})},
        ExpansionCase{"EdgeOn", "\\E", Bytes({1, 2, 5})},
        ExpansionCase{"NestedVariables", "\\v[\\v[3]]", "42"},
        ExpansionCase{"VariableInsideADisplayCode", "\\f[\\v[3]]", MakeNumberToken(TOKEN_FONT_SIZE, 7)},
        ExpansionCase{"DoubleBackslash", "\\\\v[1]", BACKSLASH + "v[1]"},
        ExpansionCase{"DoubleBackslashValuesOnly", "\\\\v[1]", "\\\\v[1]", {}, true},
        ExpansionCase{"BackslashBeforeOtherCharacter", "\\x", BACKSLASH + "x"},
        ExpansionCase{"CodeLetterMatchingNoCode", "\\cat", "\\cat"},
        ExpansionCase{"FinalLoneBackslash", "a\\", "a" + BACKSLASH},
        ExpansionCase{"FontSizeLow", "\\f[1]", MakeNumberToken(TOKEN_FONT_SIZE, 2)},
        ExpansionCase{"FontSizeHigh", "\\f[5000]", MakeNumberToken(TOKEN_FONT_SIZE, 999)},
        ExpansionCase{"SpeedZero", "\\sp[0]", MakeNumberToken(TOKEN_SPEED, 65535)},
        ExpansionCase{"SpeedHigh", "\\sp[70000]", MakeNumberToken(TOKEN_SPEED, 60000)},
        ExpansionCase{"SpaceLow", "\\space[-2000]", MakeNumberToken(TOKEN_SPACE, 0)},
        ExpansionCase{"MoveX", "\\mx[-5]", MakeNumberToken(TOKEN_MOVE_X, 4995)},
        ExpansionCase{"LineHeightToScreenWidth", "\\m[9000]", MakeNumberToken(TOKEN_LINE_HEIGHT, 640)},
        ExpansionCase{"EdgeColourNone", "\\cE[-7]", MakeNumberToken(TOKEN_EDGE_COLOR, 0)},
        ExpansionCase{"EdgeWidth", "\\wE[9]", MakeNumberToken(TOKEN_EDGE_WIDTH, 5)},
        ExpansionCase{"IconSize", "\\isize[1000]", MakeNumberToken(TOKEN_ICON_SIZE, 999)},
        ExpansionCase{"NearestIcon", "\\iS[12]", MakeNumberToken(TOKEN_ICON_NEAREST, 12)},
        ExpansionCase{"ColourTooHigh", "\\c[10000]", Colour(9999),
                      {"エラー：\\cの[]内は9999以下までしか受け付けません|指定色 > 10000|LOC"}},
        ExpansionCase{"ColourSaturates", "\\c[99999999999]", Colour(9999),
                      {"エラー：\\cの[]内は9999以下までしか受け付けません|指定色 > 2147483647|LOC"}},
        ExpansionCase{"ColourNegative", "\\c[-3]", Colour(0)},
        ExpansionCase{"IconWithoutBracket", "\\i[5", MakeNumberToken(TOKEN_ICON, 5) + "[5",
                      {"エラー：\\iの「]」が見つかりません" + LOC_REPORT}},
        ExpansionCase{"VariableWithoutBracket", "\\v[3", "7[3", {"エラー：\\v[の「]」が見つかりません" + LOC_REPORT}},
        ExpansionCase{"TypeName", "\\udb[3]", "Items"},
        ExpansionCase{"DataName", "\\udb[3:4]", "Herb"},
        ExpansionCase{"NumberCell", "\\udb[3:4:6]", "12"},
        ExpansionCase{"StringCellGetsASecondPass", "\\udb[3:4:5]", Colour(2)},
        ExpansionCase{"StringVariableGetsNoSecondPass", "\\s[1]", "\\c[2]"},
        ExpansionCase{"StringVariableWithADatabaseStringGetsOne", "\\s[1]\\udb[3:4]", Colour(2) + "Herb"},
        ExpansionCase{"StringVariableHoldingAValueCode", "\\s[2]", "\\v[3]"},
        ExpansionCase{"NumberCellGivesNoSecondPass", "\\s[2]\\udb[3:4:6]", "\\v[3]12"},
        ExpansionCase{"TypeNameGivesNoSecondPass", "\\s[2]\\udb[3]", "\\v[3]Items"},
        ExpansionCase{"DataNameGivesTheWholeTextASecondPass", "\\s[2]\\udb[3:4]", "7Herb"},
        ExpansionCase{"DatabaseCodeWithoutBracket", "\\udb[3", "\\udb[3",
                      {"エラー：\\?dbの「]」が見つかりません" + LOC_REPORT}},
        ExpansionCase{"CarriageReturnRemoved", "a\rb", "ab"},
        ExpansionCase{"CarriageReturnKeptForValues", "a\rb", "a\rb", {}, true},
        ExpansionCase{"Centre", "<C>", Bytes({1, 2, 0x14})},
        ExpansionCase{"CentreCutShort", "x<C", "x<C"},
        ExpansionCase{"TokenInTheTextIsCopied", Bytes({1, 6, 'A', '\\', 'v', '[', '3'}) + "]",
                      Bytes({1, 6, 'A', '\\', 'v', '[', '3'}) + "]"},
        ExpansionCase{"CutShortTokenIsText", "\\v[3]" + Bytes({1, 9}), "7" + Bytes({1, 9})},
        ExpansionCase{"FontSlotOutsideItsRange", "\\font[4]", MakeNumberToken(TOKEN_FONT_SLOT, 3),
                      {"エラー：\\fontの[ ]内の値が0～3の範囲を超えています||"}},
        ExpansionCase{"FontSlotNegative", "\\font[-14]", MakeNumberToken(TOKEN_FONT_SLOT, 0),
                      {"エラー：\\fontの[ ]内の値が0～3の範囲を超えています||"}},
        ExpansionCase{"ShiftOutsideATestPlayIsSilent", "\\-[200]", MakeNumberToken(TOKEN_CHAR_SHIFT, 100)},
        ExpansionCase{"ABracketByteInsideATokenEndsNoCode", "\\font[1\\ax[60",
                      MakeNumberToken(TOKEN_FONT_SLOT, 1) + "ont[1" + MakeNumberToken(TOKEN_ABS_X, 5060) + "x[60",
                      {"エラー：\\axの「]」が見つかりません" + LOC_REPORT,
                       "エラー：\\fontの「]」が見つかりません" + LOC_REPORT}},
        ExpansionCase{"AColonByteInsideATokenSplitsNoDatabaseCode", "\\udb[3]\\c[300]", "Items" + Colour(300)},
        ExpansionCase{"DoubledBracketReadsZero", "\\v[[5]", "0"},
        ExpansionCase{"ZeroSetIsNoCode", "\\v0[5]", "\\v0[5]"},
        ExpansionCase{"ReserveVariable", "\\v1[3]\\v9[3]", "00"},
        ExpansionCase{"ValuesOnlyLeavesDisplayCodes", "\\c[1]\\v[3]<C>\\E\\pic[2]", "\\c[1]7<C>\\E\\pic[2]", {}, true},
        ExpansionCase{"Ruby", "\\r[a,b]", Bytes({1, 2, 9}) + "a,b]"},
        ExpansionCase{"Image", "\\imgS[x.png]\\img[y]", Bytes({1, 2, 0x22}) + "x.png]" + Bytes({1, 2, 0x17}) + "y]"},
        ExpansionCase{"Shadow", "\\sh+\\sh-\\A+\\A-", Bytes({1, 2, 0x28, 1, 2, 0x29, 1, 2, 0x1A, 1, 2, 0x1B})},
        ExpansionCase{"Waits", "\\.\\!\\^\\>\\<", Bytes({1, 2, 0x0E, 1, 2, 0x0F, 1, 2, 0x10, 1, 2, 0x20, 1, 2, 0x0B})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Expansion, SelfVariableSetsTheMapFirst) {
  // The address is 1000000 + 9 * 10 + 2, where 9 is the first number Full passes.
  state_.numbers[1000092] = 5;
  EXPECT_EQ(Full("\\self[2]"), "5");
  // The whole list is compared, so the map must be set before the read; the other way round would
  // read under whichever map was set before.
  const std::vector<std::string> expected = {"map 5", "read 1000092"};
  EXPECT_EQ(state_.events, expected);
}

TEST_F(Expansion, ValueCodesReadTheirAddresses) {
  // The result is dropped because only the reads matter. The addresses have no entries in the
  // store, so they give 0 or empty text.
  Full("\\cself[5]\\cself[1]\\sys[3]\\sysS[1]\\v2[3]\\s[4]");
  // The reads come in reverse text order because the last code is worked first. "\cself[5]" reads
  // a string and "\cself[1]" a number, so the index decides which kind is fetched.
  const std::vector<std::string> expected = {"read string 3000004", "read 2200003", "read string 9900001",
                                             "read 9000003", "read 15000301", "read string 15000305"};
  EXPECT_EQ(state_.events, expected);
}

TEST_F(Expansion, AddressesOutsideThe32BitRangeNameNothing) {
  // 2147483647 is the largest 32-bit value, so adding the base of "\v", 2000000, would overflow.
  // The cell's field number is larger still before anything is added.
  Full("\\v[2147483647]\\udb[3:4:99999999999]\\self[2147483647]");
  for (const std::string& event : state_.events) {
    // Setting the map carries a map number and no variable address, so that event is passed over.
    if (event.starts_with("map")) continue;
    EXPECT_TRUE(event.ends_with(" " + std::to_string(VARIABLE_ID_NOWHERE))) << event;
  }
}

TEST_F(Expansion, ShiftOutsideItsRangeIsReportedInATestPlay) {
  g_testPlay = 1;
  // -300 is brought up to the lower limit of -100 in the token, while the report still shows the
  // number as it was typed.
  EXPECT_EQ(Full("\\-[-300]"), MakeNumberToken(TOKEN_CHAR_SHIFT, -100));
  const std::vector<std::string> expected = {"エラー：\\-の数値が-100～100の範囲を超えています|-300|LOC"};
  EXPECT_EQ(ReportsOf(state_), expected);
}

TEST_F(Expansion, PictureNamesComeFromTheHost) {
  state_.pictureNames[2] = "Face.png";
  // The angle brackets around the code form no code of their own, so they must come through
  // untouched on both sides of the name.
  EXPECT_EQ(Full("<\\pic[2]>"), "<Face.png>");
}

TEST_F(Expansion, FirstLineGoesToItsVariable) {
  // The last argument asks for the first line to be taken: "@12" and its line feed leave the text,
  // and 12 goes to the variable.
  EXPECT_EQ(ExpandEscapeCodes("@12\nHello", 9, 3, 5, false, false, {}, {}, true), "Hello");
  EXPECT_EQ(state_.numbers[FIRST_LINE_VARIABLE_ID], 12);
  EXPECT_EQ(ExpandEscapeCodes("@12\nHello", 9, 3, 5), "@12\nHello");  // not asked to
}

TEST_F(Expansion, FirstLineWithoutLineFeedEmptiesTheTextAndStoresNothing) {
  // With no line feed the whole text counts as the first line, so nothing remains, and the 5 is
  // not stored either.
  EXPECT_EQ(ExpandEscapeCodes("@5", 9, 3, 5, false, false, {}, {}, true), "");
  EXPECT_TRUE(state_.events.empty());
}

TEST_F(Expansion, FirstLineOfTenBytesIsReportedAndStoresZero) {
  // The length is counted after the "@": nine digits are still read as a number, and ten are
  // refused.
  EXPECT_EQ(ExpandEscapeCodes("@123456789\nA", 9, 3, 5, false, false, {}, {}, true), "A");
  EXPECT_EQ(state_.numbers[FIRST_LINE_VARIABLE_ID], 123456789);
  EXPECT_EQ(ExpandEscapeCodes("@1234567890\nB", 9, 3, 5, false, false, {}, {}, true), "B");
  // The variable held 123456789 from the call above, so a 0 here shows that the refused line
  // overwrites it instead of leaving it alone.
  EXPECT_EQ(state_.numbers[FIRST_LINE_VARIABLE_ID], 0);
  const std::vector<std::string> expected = {"＠後に数字だけでなく、文字が入っている可能性があります||"};
  EXPECT_EQ(ReportsOf(state_), expected);
}

// Every branch of the first line, with what it writes and reports in order:
// the line always goes (with its line feed), the text after it is expanded
// as usual, and a line of ten bytes or more is reported before its 0 goes in.
TEST_F(Expansion, FirstLineBranchesAndTheirEvents) {
  struct Case {
    std::string text, expected;
    std::vector<std::string> events;
  };
  // Spaces and tabs before the number are skipped, a plus or minus sign is read, and reading stops
  // at the first other character, so "@\t +34x" stores 34. Spaces count towards the length: "@
  // 12345678" has nine bytes after the "@" and is stored, but one more space makes ten and it is
  // refused.
  const Case cases[] = {
      {"@5", "", {}},
      {"@\nA", "A", {"set 9000000=0"}},
      {"@ -12\nA", "A", {"set 9000000=-12"}},
      {"@\t +34x\n\\v[3]", "7", {"set 9000000=34", "read 2000003"}},
      {"@ 12345678\nB\r\nC", "B\nC", {"set 9000000=12345678"}},
      {"@12345678 \nA", "A", {"set 9000000=12345678"}},
      {"@1234567890\nB", "B",
       {"report ＠後に数字だけでなく、文字が入っている可能性があります||", "set 9000000=0"}},
      {"@ 12345678 \n\\v[3", "7[3",
       {"report ＠後に数字だけでなく、文字が入っている可能性があります||", "set 9000000=0",
        "report エラー：\\v[の「]」が見つかりません|LOC|", "read 2000003"}},
  };
  for (const Case& c : cases) {
    // The rows share one store, so the events of the row before are dropped first.
    state_.events.clear();
    EXPECT_EQ(ExpandEscapeCodes(c.text, 9, 3, 5, false, false, {}, {}, true), c.expected) << c.text;
    EXPECT_EQ(state_.events, c.events) << c.text;
  }
}

TEST_F(Expansion, AffixesAreExpandedWithTheText) {
  // The sixth argument switches the affixes on. They join the text before expansion, so "\E" in
  // the prefix becomes its token instead of staying as typed.
  EXPECT_EQ(ExpandEscapeCodes("\\v[3]", 9, 3, 5, false, true, "\\E", "!"), Bytes({1, 2, 5}) + "7!");
  EXPECT_EQ(ExpandEscapeCodes("x", 9, 3, 5, false, true, std::nullopt, "\\v[3]"), "x7");
  // With the switch off, a prefix and suffix that are passed in are ignored.
  EXPECT_EQ(ExpandEscapeCodes("x", 9, 3, 5, false, false, "\\E", "!"), "x");
}

// A token's bytes outside tokens: the text a reader would show.
std::string OutsideTokens(const std::string& text) {
  std::string outside;
  for (size_t i = 0; i < text.size();) {
    // A length of 0 means that no token starts here and the byte is text. A token is stepped over
    // whole, so a payload byte that looks like a character is not taken for text.
    const size_t token = TokenLengthAt(text, i);
    if (token == 0) outside.push_back(text[i++]);
    else i += token;
  }
  return outside;
}

TEST_F(Expansion, OutputStaysUtf8AroundTokens) {
  const std::vector<std::string> characters = {"a", "é", "漢", "😀"};
  // Closed, unclosed and doubled codes are mixed with a carriage return, since each takes a
  // different way through the expansion and each could cut into the character beside it.
  const std::vector<std::string> codes = {"\\c[3]", "\\v[3]", "\\x", "<C>", "\\i[2", "\\\\", "\\r[", "\\udb[3:4]", "\r"};
  for (const std::string& c : characters) {
    for (const std::string& code : codes) {
      // The code and the lone backslash both have a character directly on either side, so taking
      // one byte too many or too few would break a multi-byte sequence.
      const std::string text = c + code + c + "\\" + c + c;
      for (bool valuesOnly : {false, true}) {
        const std::string out = valuesOnly ? ValuesOnly(text) : Full(text);
        EXPECT_TRUE(IsValidUtf8(OutsideTokens(out))) << text;
      }
    }
  }
}

TEST_F(Expansion, ValuesOnlyChangesNothingWithoutValueCodes) {
  // Holds display codes, a doubled backslash, an unclosed "\i[2", a picture name and a carriage
  // return, none of which is a value code. Values-only mode must neither change nor report them.
  const std::string text = "é\\c[3]<C>\\x\\\\v[1]\r\n\\i[2\\pic[1]漢\\";
  EXPECT_EQ(ValuesOnly(text), text);
  EXPECT_TRUE(state_.events.empty());
}

TEST_F(Expansion, FullModeLeavesNoCarriageReturnAndOnlyWholeTokens) {
  const std::string out = Full("a\r\n\\c[3]\r\\v[3]\r<R>\\i[4]\r\\udb[3:4:5]\r");
  EXPECT_EQ(out.find('\r'), std::string::npos);
  // Four tokens remain: 7 bytes for "\c[3]", 3 for the alignment code, 6 for "\i[4]", and 7 for
  // the colour code in the database cell, which the second pass expands. The value of "\v[3]" is
  // plain text and counts as outside.
  EXPECT_EQ(out.size(), OutsideTokens(out).size() + 7 + 3 + 6 + 7);
}

TEST_F(Expansion, ALongTextExpandsInOnePassOverIt) {
  // Many codes and no "]" at all: every code looks for one, and each look
  // must not walk the rest of the text.
  // The reports are dropped here (a scene that is not running): they are
  // not what is timed.
  class SilentReportHost final : public ErrorReportHost {
   public:
    int32_t SceneNumber() override { return 0; }
  };
  InstallErrorReportHost(std::make_unique<SilentReportHost>());
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "\\E\\c[";
  const std::string out = Full(text);
  // "\E" gives a 3-byte token. The unclosed "\c[" gives a 7-byte colour token and keeps its
  // bracket, so each round adds 11 bytes and the whole comes to 2,200,000.
  EXPECT_EQ(out.size(), 200000u * (3 + 7 + 1));
}

// The longest start of `text` within `bound` bytes that ends at a whole
// token or UTF-8 character.
std::string WholeStart(const std::string& text, size_t bound) {
  size_t end = 0;
  while (end < text.size()) {
    size_t step = TokenLengthAt(text, end);
    if (step == 0) {
      const auto lead = static_cast<unsigned char>(text[end]);
      // The lead byte tells the length of the character. end moves by whole characters or tokens,
      // so for valid text it stands on a lead byte each time.
      step = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    // The test comes before the step, so a piece that would cross the bound is left out whole:
    // three-byte characters under a bound of 100 stop at 99.
    if (end + step > bound) break;
    end += step;
  }
  return text.substr(0, end);
}

// A bound on the expanded text keeps the start of what the expansion would
// give without it, cut at a whole token or character, and reports the cut
// once; a text that fits is left as it is, with no report.
TEST_F(Expansion, ABoundKeepsTheStartOfTheExpandedText) {
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "漢";
  state_.strings[3000005] = wide;          // 3,000 bytes of three-byte characters
  state_.strings[3000006] = "\\udb[3:4]";  // a second pass still runs
  const auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // The sizes are chosen around the limits: three 3,000-byte values fill 9,000 exactly and must
  // not be cut, and the nested code adds two bytes to 6,000 to fill 6,002. With the codes before
  // the values, the 150,000 bytes of values go in first although the kept start begins with the 50
  // colour tokens.
  const struct {
    const char* name;
    std::string text;
    size_t bound;
    bool cut;
  } cases[] = {
      {"many long values", repeated("a\\s[5]", 20), 4097, true},
      {"one value past the bound", "\\s[5]tail", 100, true},
      {"tokens at the cut", repeated("\\c[3]x", 2000), 1000, true},
      {"plain text past the bound", repeated("é", 5000), 999, true},
      {"the values first, then the codes before them", repeated("\\c[3]", 50) + repeated("\\s[5]", 50), 12000,
       true},
      {"exactly the bound", repeated("\\s[5]", 3), 9000, false},
      {"a second pass within the bound", "\\s[6]\\udb[3:4:5]", 64, false},
      {"a nested code within the bound", "\\v[\\v[3]]" + repeated("\\s[5]", 2), 6002, false},
  };
  for (const auto& c : cases) {
    // The unbounded expansion of the same text serves as the reference for what the bounded one
    // must begin with.
    const std::string whole = Full(c.text);
    // Drops the events of the unbounded run so that only reports from the bounded one are counted.
    state_.events.clear();
    const std::string bounded = ExpandEscapeCodes(c.text, 9, 3, 5, false, false, {}, {}, false, c.bound);
    EXPECT_LE(bounded.size(), c.bound) << c.name;
    EXPECT_EQ(bounded, WholeStart(whole, c.bound)) << c.name;
    const std::vector<std::string> reports = ReportsOf(state_);
    if (c.cut) {
      // Stops the test unless there is exactly one report, since the next check reads the first
      // entry.
      ASSERT_EQ(reports.size(), 1u) << c.name;
      EXPECT_EQ(reports[0], FormatCatalogText(EXPANSION_CUT_KEY, {static_cast<int32_t>(c.bound)}) + LOC_REPORT)
          << c.name;
    } else {
      EXPECT_TRUE(reports.empty()) << c.name;
    }
  }
}

// However many codes insert however long a value, one bounded expansion
// costs little more than its bound: once its replacements have put in
// sixteen times the bound, no more codes are worked (no more values fetched)
// and those before stay as typed; the cut is reported once.
TEST_F(Expansion, ABoundedExpansionFetchesNoValuesPastItsBudget) {
  state_.strings[3000005] = std::string(100000, 'x');
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\\s[5]";
  const std::string out = ExpandEscapeCodes(text, 9, 3, 5, false, false, {}, {}, false, MESSAGE_TEXT_MAX_BYTES);
  const size_t fetched = std::count(state_.events.begin(), state_.events.end(), "read string 3000005");
  // The limit is checked between codes, so the value that crosses it is still fetched whole; that
  // is the 1 added to the division.
  EXPECT_EQ(fetched, 16 * MESSAGE_TEXT_MAX_BYTES / 100000 + 1);
  // Both the values and the codes left as typed are single-byte characters, so the cut can fall
  // exactly on the bound.
  EXPECT_EQ(out.size(), MESSAGE_TEXT_MAX_BYTES);
  // Work runs from the end of the text, so the codes that were not reached are the ones at its
  // start.
  EXPECT_TRUE(out.starts_with("\\s[5]\\s[5]"));
  EXPECT_EQ(ReportsOf(state_).size(), 1u);
}

// The budget halts an expansion whose replacements were taken in again by
// the codes around them (each "\v[\s[5]]" puts in 45 bytes and keeps one):
// the text it gives, and the whole expansion too, fits the bound, yet the
// codes before the halt stay as typed, and that is reported once, as a cut
// is.
TEST_F(Expansion, AnExpansionHaltedByItsBudgetIsReportedAsACutEvenWhenItFits) {
  // 44 bytes that read as the number 3, because reading stops at the first x. The outer "\v" thus
  // takes in all 44 bytes and gives the single character 7.
  state_.strings[3000005] = "3" + std::string(43, 'x');
  // Sixteen times 104 is 1,664. After 36 pairs 1,620 bytes have gone in, and the 44 of the next
  // value make exactly 1,664, which is not yet past the limit, so the outer code of the 37th pair
  // is still worked.
  constexpr size_t kBound = 104;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "\\v[\\s[5]]";
  // Shows that the whole result is only 40 bytes and would fit the bound, so the report below can
  // come only from the halt.
  ASSERT_EQ(Full(text), std::string(40, '7'));
  state_.events.clear();
  const std::string out = ExpandEscapeCodes(text, 9, 3, 5, false, false, {}, {}, false, kBound);
  // 37 pairs worked put in 1,665 bytes, past sixteen times the bound: the
  // three before them stay as typed.
  std::string expected;
  for (int i = 0; i < 3; ++i) expected += "\\v[\\s[5]]";
  EXPECT_EQ(out, expected + std::string(37, '7'));
  const std::vector<std::string> reports = ReportsOf(state_);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], FormatCatalogText(EXPANSION_CUT_KEY, {static_cast<int32_t>(kBound)}) + LOC_REPORT);
}

// A long expansion asks between its codes whether a termination signal has
// come, and one that has stops it there: the codes before are left as typed.
TEST_F(Expansion, ALongExpansionAsksTheStopBetweenCodes) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "\\v[3]";
  int asked = 0;
  // The watcher holds a reference to the local counter, so it has to be removed again before the
  // test returns. It counts only the questions that come from text expansion.
  platform::WatchSteps([&asked](platform::StoppableWork work) {
    if (work == platform::StoppableWork::TextExpansion) ++asked;
  });
  EXPECT_EQ(Full(text), std::string(20000, '7'));
  platform::WatchSteps({});
  // 20000 / 256 is 78, so the stop must be asked about at least once for every 256 codes on
  // average.
  EXPECT_GE(asked, 20000 / 256);
}

TEST_F(Expansion, ATerminationSignalStopsTheExpansionBetweenCodes) {
  // The statement runs in a child process, which is expected to die of the signal. The exit after
  // it is reached only if the signal did not end the child, and then the test fails. Each worked
  // code shrinks from five bytes to one, so a size between 100,000 and 500,000 means that the work
  // stopped part way.
  EXPECT_EXIT(
      {
        TakeTerminationHandlersAfresh();
        std::string text;
        for (int i = 0; i < 100000; ++i) text += "\\v[3]";
        int asked = 0;
        platform::WatchSteps([&asked](platform::StoppableWork work) {
          // Raising at the second question lets some codes be worked first, so both the finished
          // and the untouched part can be checked.
          if (work == platform::StoppableWork::TextExpansion && ++asked == 2) raise(SIGTERM);
        });
        const std::string out = Full(text);
        RequireInChild(out.size() < 100000 * 5 && out.size() > 100000, "the expansion stops part way");
        RequireInChild(out.starts_with("\\v[3]"), "the codes before the stop are left as typed");
        RequireInChild(out.ends_with("77"), "the codes after it are worked");
        platform::EndByTerminationSignal();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(EscapeScan, RecordsCodesInTextOrderAndSkipsTokens) {
  // The token in the middle holds a backslash as its payload. A scan that looked inside tokens
  // could take that for the start of a code.
  const EscapeScan scan = ScanEscapeCodes("a\\c[1]" + Bytes({1, 3, 7, '\\'}) + "\\E<L>\r\\v[2]", false);
  // "\c[1]" fills 1 to 5 and the four-byte token 6 to 9, so "\E" starts at 10. The alignment code
  // follows at 12, the carriage return at 15 and "\v[2]" at 16.
  const std::vector<size_t> positions = {1, 10, 12, 15, 16};
  const std::vector<int32_t> kinds = {ESCAPE_COLOR, ESCAPE_EDGE_ON, ESCAPE_ALIGN_LEFT, ESCAPE_CARRIAGE_RETURN,
                                      ESCAPE_VARIABLE};
  EXPECT_EQ(scan.positions, positions);
  EXPECT_EQ(scan.kinds, kinds);
  const EscapeScan values = ScanEscapeCodes("a\\c[1]\\E<L>\r\\v[2]\\pic[3]", true);
  // A picture name is not counted among the value codes, so of everything in this text only the
  // variable is recorded.
  EXPECT_EQ(values.kinds, std::vector<int32_t>{ESCAPE_VARIABLE});
}

TEST(EscapeScan, CodesNeedTheirFixedCharacters) {
  // "\v[" at the very end of the text is no code, although "\c[" there is one. One more character
  // is enough, since the table treats "\v[3" as a code with a missing bracket.
  EXPECT_TRUE(ScanEscapeCodes("\\v[", false).kinds.empty());
  EXPECT_TRUE(ScanEscapeCodes("\\pic[", false).kinds.empty());
  EXPECT_EQ(ScanEscapeCodes("\\c[", false).kinds, std::vector<int32_t>{ESCAPE_COLOR});
  EXPECT_TRUE(ScanEscapeCodes("\\sys", false).kinds.empty());
  // Several codes begin with the same letters, so "\sysS" must not be taken for "\sys" or "\s",
  // nor "\space" for "\sp".
  EXPECT_EQ(ScanEscapeCodes("\\sysS[1]", false).kinds, std::vector<int32_t>{ESCAPE_SYSTEM_STRING});
  EXPECT_EQ(ScanEscapeCodes("\\space[1]", false).kinds, std::vector<int32_t>{ESCAPE_SPACE});
}

}  // namespace
