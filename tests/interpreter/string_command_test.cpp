// The string command's operations on texts: one table of (operation, source
// kind, current text, source) and what is stored and what the source
// variable keeps; the edit functions on their own for the searches; numbers
// as targets, the double expansion and the target by address.
#include <gtest/gtest.h>

#include "builder/event_script_strings.h"
#include "interpreter/string_edit.h"
#include "interpreter_fixture.h"
#include "prepared_fixture.h"
#include "recording_string_services.h"

namespace interpreter_testing {
namespace {

// Drives one string command at a time through the interpreter and compares what the variables and
// the reports hold afterwards. The fixture's tests fill g_variables, let RunString build and step
// a one-command script, then read the target, the source and reports_ back. Variables and reports
// outlive a command, so a test that runs several must set or clear them before each run. The two
// tests at the end call the edit functions directly, with no script or variables, to pin down
// searching and character lengths.
constexpr int32_t TARGET = STRING + 0;
constexpr int32_t SOURCE = STRING + 1;
constexpr int32_t LITERAL = 0, VARIABLE = 1, VARIABLE_OR_ADDRESS = 2;
// Three bytes that count as one character and mean a backslash: the strip case turns them into a
// plain one, while the token ending in \x05 vanishes.
const std::string kBackslashToken = "\x01\x02\x01";

class StringCommandTest : public InterpreterTest {
 protected:
  // Runs one string command to its end.
  void RunString(int32_t target, int32_t flags, const std::string& literal = {}, int32_t source = 0,
                 const std::string& replacement = {}) {
    EventScript script;
    SetString(script, target, flags, literal, source, replacement);
    Vizu_Interpreter& run = Run(script.Build());
    Step(run);
  }
  StringServices services_;
};

// One row of the table. For a literal source, sourceAfter is not looked at, since the variable
// must then keep its text.
struct EditCase {
  const char* name;
  int32_t operation;
  int32_t sourceKind;
  std::string current, source;
  std::string stored, sourceAfter;
  std::string replacement = {};
  int reports = 0;
};

TEST_F(StringCommandTest, OperationsStoreTheirResultAndCutTheSourceVariable) {
  // The bit 0x40000 changes an operation: with 0x100 it cuts the last character instead of
  // appending, with 0x000 it strips tokens. Removal looks again at what it joined, so "aabb" loses
  // "ab", becomes "ab" and ends empty; replacement does not look at what it put in, so "aaa" with
  // "a" by "aa" stops at six letters. The literal "\x80" "ab" is split because a and b are hex
  // digits and would otherwise belong to the escape.
  const std::vector<EditCase> cases = {
      {"cut first line", 0x300, VARIABLE, "", "a\r\nb\r\nc", "a", "b\nc"},
      {"cut the only line", 0x300, VARIABLE, "", "abc", "abc", ""},
      {"cut a line without CR", 0x300, VARIABLE, "", "x\ny\nz", "x", "y\nz"},
      {"a line feed inside a token is no line end", 0x300, VARIABLE, "", "a\x01\x02\nb\nc", "a\x01\x02\nb", "c"},
      {"copy first line keeps the variable", 0x200, VARIABLE, "", "x\ny", "x", "x\ny"},
      {"cut first character of hiragana", 0x400, VARIABLE, "", "あいう", "あ", "いう"},
      {"a leading token is one character", 0x400, VARIABLE, "", kBackslashToken + "b", kBackslashToken, "b"},
      {"cut first character of nothing", 0x400, VARIABLE, "", "", "", ""},
      {"a stray continuation byte is one byte", 0x400, VARIABLE, "", "\x80" "ab", "\x80", "ab", "", 1},
      {"cut last character", 0x40100, VARIABLE, "", "abc", "c", "ab"},
      {"cut last character of one", 0x40100, VARIABLE, "", "a", "a", ""},
      {"cut last character of three-byte letters", 0x40100, VARIABLE, "", "あい", "い", "あ"},
      {"replace a by aa", 0x900, LITERAL, "aaa", "a", "aaaaaa", "", "aa"},
      {"replace with an empty source", 0x900, LITERAL, "abc", "", "abc", "", "x"},
      {"remove searches from the start again", 0x800, LITERAL, "aabb", "ab", "", ""},
      {"remove every occurrence", 0x800, LITERAL, "a-b-c", "-", "abc", ""},
      {"before", 0xA00, LITERAL, "key=value", "=", "key", ""},
      {"after", 0xB00, LITERAL, "key=value", "=", "value", ""},
      {"before without a match", 0xA00, LITERAL, "abc", "x", "<<NotFound>>", ""},
      {"after with an empty source", 0xB00, LITERAL, "abc", "", "<<NotFound>>", ""},
      {"before drops the source's CR", 0xA00, LITERAL, "a\nb", "\r\n", "a", ""},
      {"a plain backslash matches the token", 0xB00, LITERAL, "a\\b", kBackslashToken, "b", ""},
      {"set", 0x000, LITERAL, "old", "new", "new", ""},
      {"append", 0x100, LITERAL, "old", "new", "oldnew", ""},
      {"0xC00 sets", 0xC00, LITERAL, "old", "new", "new", ""},
      {"0xF00 appends", 0xF00, LITERAL, "old", "new", "oldnew", ""},
      {"strip tokens", 0x40000, LITERAL, "", "a" + kBackslashToken + "b\x01\x02\x05", "a\\b", ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_variables.SetString(TARGET, nullptr, c.current);
    // Set for literal rows too, so that the check below can show that a literal source leaves the
    // variable alone.
    g_variables.SetString(SOURCE, nullptr, c.source);
    RunString(TARGET, StringFlags(c.sourceKind, c.operation), c.sourceKind == LITERAL ? c.source : "", SOURCE,
              c.replacement);
    EXPECT_EQ(g_variables.GetString(TARGET), c.stored);
    EXPECT_EQ(g_variables.GetString(SOURCE), c.sourceKind == LITERAL ? c.source : c.sourceAfter);
    EXPECT_EQ(static_cast<int>(reports_.size()), c.reports);
  }
}

// \xFF can start no UTF-8 character, so cutting the first character reports it, with the whole
// source text as the second part of the report.
TEST_F(StringCommandTest, TheBadLeadByteReportNamesTheSource) {
  g_variables.SetString(SOURCE, nullptr, "\xFF" "z");
  RunString(TARGET, StringFlags(VARIABLE, 0x400), "", SOURCE);
  // Stops the test here on a wrong count, as the lines below index the first report.
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)");
  EXPECT_EQ(reports_[0][1], "\xFF" "z");
  EXPECT_EQ(reports_[0][2], BuildErrorLocation());
}

// The append works on the number's digits: 12 and "3x" give "123x", of which a number variable can
// keep only 123.
TEST_F(StringCommandTest, AppendingToANumberStoresTheLeadingInteger) {
  g_variables.SetNumber(NORMAL + 3, 12);
  RunString(NORMAL + 3, StringFlags(LITERAL, 0x100), "3x");
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 3), 123);
}

// The first pass turns "<\s[1]>" into "<\v[0]>", the second turns that into "<42>"; with one pass
// the \v code would still stand in the result.
TEST_F(StringCommandTest, ASetExpandsTheLiteralAndThenTheResultAgain) {
  StringServices::ExpandForReal();
  InstallTextHost(std::make_unique<StoreTextHost>());
  g_variables.SetNumber(NORMAL + 0, 42);
  g_variables.SetString(SOURCE, nullptr, "\\v[0]");
  RunString(TARGET, StringFlags(LITERAL, 0x000), "<\\s[1]>");
  EXPECT_EQ(g_variables.GetString(TARGET), "<42>");
  // Reached even when the check above fails, because EXPECT does not return; an ASSERT there would
  // leave the host installed for later tests.
  InstallTextHost(nullptr);
}

// The number variable holds the address of string 7, so the line is cut from string 7 and the
// number itself stays as it was.
TEST_F(StringCommandTest, KindTwoFollowsTheAddressANumberHolds) {
  g_variables.SetNumber(NORMAL + 5, STRING + 7);
  g_variables.SetString(STRING + 7, nullptr, "one\ntwo");
  RunString(TARGET, StringFlags(VARIABLE_OR_ADDRESS, 0x300), "", NORMAL + 5);
  EXPECT_EQ(g_variables.GetString(TARGET), "one");
  EXPECT_EQ(g_variables.GetString(STRING + 7), "two");
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 5), STRING + 7);
}

// The extra flag 0x10 makes the command write to the variable whose address is stored in number 2,
// here string 9, and not to number 2 itself.
TEST_F(StringCommandTest, AnIndirectTargetIsTheValueOfItsVariable) {
  g_variables.SetNumber(NORMAL + 2, STRING + 9);
  RunString(NORMAL + 2, StringFlags(LITERAL, 0x000, 0x10), "there");
  EXPECT_EQ(g_variables.GetString(STRING + 9), "there");
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 2), STRING + 9);
}

// The byte \x02 occurs inside the token but must not match there, or the removal would tear the
// token apart.
TEST(StringEdits, RemovalAndReplacementKeepTokensWhole) {
  EXPECT_EQ(RemoveEveryOccurrence("a" + kBackslashToken + "a", "\x02"), "a" + kBackslashToken + "a");
  EXPECT_EQ(RemoveEveryOccurrence("a" + kBackslashToken + "a", "a"), kBackslashToken);
  EXPECT_EQ(ReplaceEveryOccurrence("ab" + kBackslashToken + "ab", "ab", "x", STRING_MAX_BYTES), "x" + kBackslashToken + "x");
  // The first match leaves "xabbx", and the a and b now side by side match again, leaving "xbx"; a
  // single pass would stop at "xabbx".
  EXPECT_EQ(RemoveEveryOccurrence("xaabbbx", "ab"), "xbx");
  EXPECT_EQ(RemoveEveryOccurrence("ababab", "abab"), "ab");
  EXPECT_EQ(ReplaceEveryOccurrence("", "a", "b", STRING_MAX_BYTES), "");
}

TEST(StringEdits, CharacterLengthsFollowTheLeadByte) {
  // Shared by the calls below, so it has to be checked as still false before the bad byte \xFE
  // sets it.
  bool bad = false;
  EXPECT_EQ(CharacterLengthAt("\xF0\x9F\x98\x80", 0, &bad), 4u);
  // The lead byte \xE3 promises three bytes but two are left: the length is held to the text's
  // end, and this does not count as a bad lead byte.
  EXPECT_EQ(CharacterLengthAt("\xE3\x81", 0, &bad), 2u) << "cut at the end of the text";
  EXPECT_FALSE(bad);
  EXPECT_EQ(CharacterLengthAt("\xFE", 0, &bad), 1u);
  EXPECT_TRUE(bad);
  EXPECT_EQ(CharacterLengthAt("\x01", 0), 1u) << "a token start at the very end";
}

}  // namespace
}  // namespace interpreter_testing
