// The debug text: plain texts in the running log, the picture and value
// watches, the message box, and the traces of watched writes.
#include <cstdio>
#include <map>
#include <string>

#include "interpreter_fixture.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"

namespace interpreter_testing {
namespace {

using DebugTextTest = InterpreterTest;

TEST_F(DebugTextTest, PictureWatchOnWatchesAndWithoutPrefixUnwatches) {
  // The wait ends the first step between the two texts, so the watch can be seen on before the
  // second text turns it off.
  Vizu_Interpreter& run = Run(EventScript().DebugText("PictureWatch:ON=12").Wait(1).DebugText("PictureWatch:12").Build(), 1);
  Step(run);
  EXPECT_EQ(g_watchedPictures.count(12), 1u);
  // The literal is UTF-8 while the log holds the converted bytes, so the line is not found
  // although the watch was started.
  EXPECT_EQ(LogCount("# 開始 ﾋﾟｸﾁｬ番号監視 12"), 0) << "the log is in the game's code page";
  Step(run);
  EXPECT_EQ(g_watchedPictures.count(12), 0u);
  EXPECT_EQ(g_debugWindowDirty, 1);
}

TEST_F(DebugTextTest, ValWatchOfThisEventsSelfVariableInACalledCommonEventWatchesTheCallersEvent) {
  SetCommon(1, EventScript().DebugText("ValWatch:ON=1100003").Build());
  // 500,001 calls common event 1. Inside it, 1,100,003 still means the map event that made the
  // call: 1,000,000 + 7 * 10 + 3 = 1,000,073.
  Vizu_Interpreter& run = Run(EventScript().Call(500'001).Build(), 7);
  Step(run);
  EXPECT_EQ(g_watchedVariables.count(1'000'073), 1u);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DebugTextTest, ValWatchOfThisEventsSelfVariableWithNoEventReportsAndWatchesNothing) {
  // Common event 2 runs with map event -1, which means none, so the address has no owner and must
  // not be turned into a watch.
  Vizu_Interpreter& run = Run(EventScript().DebugText("ValWatch:ON=1100003").Build(), -1, 2);
  Step(run);
  EXPECT_TRUE(g_watchedVariables.empty());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0],
            "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100003");
}

TEST_F(DebugTextTest, AWatchedCommonSelfVariableTracesLaterWrites) {
  SetCommon(5, EventScript().Build());
  Vizu_Interpreter& run = Run(EventScript().DebugText("ValWatch:ON=1600002").Build(), -1, 5);
  Step(run);
  // Own variable 2 of common event 5 is kept at 15,000,000 + 5 * 100 + 2, and it is this resolved
  // address that is watched.
  ASSERT_EQ(g_watchedVariables.count(15'000'502), 1u);
  // The start of the watch is logged too, so the log is emptied to leave only the traces of the
  // writes.
  g_errorLogText.clear();
  run.SetVariable(1'600'002, 44);
  EXPECT_EQ(g_variables.GetNumber(15'000'502), 44);
  // The trace names the resolved address, not the 1,600,002 used in the write, and goes on in an
  // indented second line.
  EXPECT_NE(g_errorLogText.find("15000502 = 44\r\n    "), std::string::npos) << g_errorLogText;
  run.SetVariable(1'600'003, 45);
  EXPECT_EQ(LogCount("= 45"), 0) << "an unwatched slot is not traced";
}

TEST_F(DebugTextTest, APercentSignInATracedStringStays) {
  // The watch is entered directly in the map, so the log holds nothing but the trace.
  g_watchedVariables[STRING + 2] = 1;
  Vizu_Interpreter& run = Run(EventScript().Build(), 1);
  // The text looks like a format string; it must reach the log as plain data, with nothing
  // substituted.
  run.SetVariableString(STRING + 2, "100%d %s");
  EXPECT_NE(g_errorLogText.find("3000002 = 100%d %s\r\n"), std::string::npos) << g_errorLogText;
  EXPECT_EQ(g_variables.GetString(STRING + 2), "100%d %s");
}

TEST_F(DebugTextTest, ATwoLineTextIsLoggedWithCrLfAndTheLocation) {
  Vizu_Interpreter& run = Run(EventScript().DebugText("one\ntwo").Build(), 3);
  Step(run);
  EXPECT_EQ(g_errorLogText.rfind("one\r\ntwo -->[", 0), 0u) << g_errorLogText;
  EXPECT_NE(g_errorLogText.find("MapEv3/"), std::string::npos) << g_errorLogText;
  EXPECT_EQ(g_errorLogText.substr(g_errorLogText.size() - 2), "\r\n");
}

// Map event 0 is an event like any other: only -1 means none.
TEST_F(DebugTextTest, TheLocationNamesTheMapEventAndTheCommonEventThatAreThere) {
  struct Case {
    int32_t event, common;
    std::string suffix;
  };
  // A part that is absent is left out together with its slash, so with neither event only the line
  // remains.
  for (const Case& c : {Case{3, -1, " -->[MapEv3/0行]"}, Case{0, -1, " -->[MapEv0/0行]"},
                        Case{-1, 2, " -->[ｺﾓﾝ2/0行]"}, Case{0, 2, " -->[MapEv0/ｺﾓﾝ2/0行]"},
                        Case{-1, -1, " -->[0行]"}}) {
    g_errorLogText.clear();
    Step(Run(EventScript().DebugText("x").Build(), c.event, c.common));
    // The whole log is compared, with the suffix brought from UTF-8 into the code page the log
    // uses.
    EXPECT_EQ(g_errorLogText, "x" + Utf8ToAnsi(c.suffix, GameLocaleName()) + "\r\n") << c.event << " " << c.common;
  }
}

// Each range of addresses that names the running event's own variables
// holds its last value and not the one after it.
TEST_F(DebugTextTest, ValWatchRewritesExactlyTheAddressRangesOfTheRunningEvent) {
  // Only the last digits choose the variable, two for a common event and one for a map event:
  // 1,699,999 becomes 15,000,500 + 99, and 1,199,999 becomes 1,000,070 + 9. Addresses just outside
  // a range are watched as given.
  struct Case {
    int32_t given, watched;
  };
  // Map event 7 running common event 5.
  const Case cases[] = {{1'599'999, 1'599'999}, {1'600'000, 15'000'500}, {1'699'999, 15'000'599},
                        {1'700'000, 1'700'000}, {1'099'999, 1'099'999},  {1'100'000, 1'000'070},
                        {1'199'999, 1'000'079}, {1'200'000, 1'200'000},  {9'189'999, 9'189'999},
                        {9'190'000, 9'100'070}, {9'199'999, 9'100'079},  {9'200'000, 9'200'000}};
  for (const Case& c : cases) {
    // Watches outlast the interpreter that set them, so each case starts from an empty map and may
    // leave exactly one entry.
    g_watchedVariables.clear();
    Step(Run(EventScript().DebugText("ValWatch:ON=" + std::to_string(c.given)).Build(), 7, 5));
    EXPECT_EQ(g_watchedVariables, (std::map<int32_t, int32_t>{{c.watched, 1}})) << c.given;
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DebugTextTest, WithTheWindowClosedPlainTextIsDroppedButWatchesChange) {
  g_debugWindowOpen = 0;
  Vizu_Interpreter& run = Run(EventScript().DebugText("plain").DebugText("PictureWatch:ON=3").Build(), 3);
  Step(run);
  // The line that a picture watch normally logs is dropped as well, not just the plain text.
  EXPECT_TRUE(g_errorLogText.empty());
  EXPECT_EQ(g_watchedPictures.count(3), 1u);
}

TEST_F(DebugTextTest, TheLogIsInTheGamesCodePage) {
  // The index is global to the process, so its old value is kept and put back at the end.
  const int32_t keptIndex = g_charCodeIndex;
  g_charCodeIndex = 1;
  const std::string_view locale = GameLocaleName();
  ASSERT_FALSE(locale.empty());
  const int codePage = CodePageOfLocaleName(locale);
  Vizu_Interpreter& run = Run(EventScript().DebugText("ValWatch:ON=2000005").Build(), 3);
  Step(run);
  // iconv turns the logged bytes back into the UTF-8 message.
  folder_.Write("log.txt", g_errorLogText);
  const std::string command = "iconv -f CP" + std::to_string(codePage) + " -t UTF-8 '" +
                              (folder_.path() / "log.txt").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string converted;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) converted.append(buffer, n);
  // iconv ends with an error on bytes that are not valid in the given code page, so a zero status
  // is part of the check.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(converted, "# 開始 変数監視=> 2000005\r\n");
  g_charCodeIndex = keptIndex;
}

}  // namespace
}  // namespace interpreter_testing
