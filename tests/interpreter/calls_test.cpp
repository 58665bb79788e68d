// Calls: arguments, nesting limits, page calls, ".common" files, return
// targets, and copies of interpreters.
#include <filesystem>
#include <fstream>

#include "builder/common_events_writer.h"
#include "interpreter_fixture.h"
#include "prepared_fixture.h"
#include "state/common_event_names.h"
#include "moved_game_folder.h"

namespace interpreter_testing {
namespace {

using CallsTest = InterpreterTest;

// Calling common event 3 with two numbers and one text puts them into that event's own self
// variables before its first command runs: the numbers from slot 0 up, the first text in slot 5.
TEST_F(CallsTest, NumbersAndAnExpandedTextFillSlotsZeroOneAndFive) {
  // The wait keeps the called event unfinished after one step; without it the child could be gone
  // before the checks below look at it.
  SetCommon(3, EventScript().Wait(5).Build());
  std::vector<EventCommand> list = EventScript().Call(500'003, {10, 20}, {"text"}).Build();
  EXPECT_EQ(list[0].arguments[2], 0x1012);
  Vizu_Interpreter& run = Run(list, 1);
  Step(run);
  // Each common event has a hundred self variables, so event 3 starts at COMMON_SELF + 300: slot 0
  // is 300, slot 1 is 301 and slot 5 is 305.
  EXPECT_EQ(g_variables.GetNumber(COMMON_SELF + 300), 10);
  EXPECT_EQ(g_variables.GetNumber(COMMON_SELF + 301), 20);
  EXPECT_EQ(g_variables.GetString(COMMON_SELF + 305), "text");
  ASSERT_NE(run.child(), nullptr);
  EXPECT_EQ(run.child()->commonEventNumber, 3);
  EXPECT_EQ(run.child()->eventId, 1) << "a called common event keeps its caller's event";
  EXPECT_EQ(run.child()->depth, 1);
}

// Each level logs "level", calls itself and logs "back" once that call returns or is refused. A
// single step runs the whole descent and the way back, so the counts of both texts give the depth
// reached.
TEST_F(CallsTest, FiveHundredAndOneNestedCallsRunAndTheNextIsRefused) {
  // A common event and a map event's page that call themselves.
  struct Case {
    const char* name;
    int32_t number;  // the refused call's common event, -1 for a map event
  };
  for (const Case& c : {Case{"common event", 1}, Case{"map event page", -1}}) {
    SCOPED_TRACE(c.name);
    // Both cases run inside one test, so the log and the reports are emptied first; otherwise the
    // second case would count the first one's lines too.
    g_errorLogText.clear();
    reports_.clear();
    EventScript caller;
    if (c.number >= 0) {
      SetCommon(1, EventScript().DebugText("level").Call(600'100).DebugText("back").Build());
      caller.Call(500'001);
    } else {
      Vizu_Event& event = AddMapEvent(4);
      event.eventData.pages.assign(1, MapEventPage{});
      // Page 0 of event 4 calls page 0 of event 4, the same recursion as above but without a
      // common event in the chain.
      event.eventData.pages[0].commands = EventScript().DebugText("level").CallPage(4, 0).DebugText("back").Build();
      caller.CallPage(4, 0);
    }
    Vizu_Interpreter& run = Run(caller.DebugText("caller goes on").Build(), 1);
    Step(run);
    // The caller's first call runs at depth 1, so 501 levels fill the depths 1 to 501; the call
    // that would open depth 502 is refused.
    EXPECT_EQ(LogCount("level"), 501);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。");
    // The report names the refused call's common event by number; a page call has none and shows
    // -1.
    EXPECT_EQ(reports_[0][1], c.number >= 0 ? "コモンイベント 1 []" : "コモンイベント -1 []");
    // A refusal ends the one call and not the levels above it: all 501 go on after their call, the
    // innermost included.
    EXPECT_EQ(LogCount("back"), 501);
    EXPECT_EQ(LogCount("caller goes on"), 1);
  }
}

// The current page's list is held in event.commands, apart from the lists in eventData.pages.
// Giving the two different texts shows which one each call ran: -1 takes the current list, 0 the
// stored page.
TEST_F(CallsTest, APageCallOfMinusOneRunsTheCurrentPage) {
  Vizu_Event& event = AddMapEvent(4);
  event.commands = EventScript().DebugText("current page").Build();
  event.eventData.pages.assign(1, MapEventPage{});
  event.eventData.pages[0].commands = EventScript().DebugText("page 0").Build();
  g_editorVersion = 300;
  Vizu_Interpreter& run = Run(EventScript().CallPage(4, -1).CallPage(4, 0).Build(), 1);
  Step(run);
  EXPECT_EQ(LogCount("current page"), 1);
  EXPECT_EQ(LogCount("page 0"), 1);
  g_editorVersion = 0;
}

// A page read from a variable that holds the lowest value is a page below
// 0, which names the current page: the call runs it.
TEST_F(CallsTest, APageVariableHoldingTheLowestValueCallsTheCurrentPage) {
  Vizu_Event& event = AddMapEvent(4);
  event.eventData.pages.assign(1, MapEventPage{});
  event.eventData.pages[0].commands = EventScript().DebugText("page 0").Build();
  event.commands = event.eventData.pages[0].commands;
  // One variable, holding the lowest int32: a page number worked out by subtracting from it in 32
  // bits would overflow.
  g_variables.variableSets[0].assign(1, INT32_MIN);
  g_editorVersion = 323;
  // Passed as NORMAL - 1, the page ends up read from the first normal variable, the one set to
  // INT32_MIN above.
  Vizu_Interpreter& run = Run(EventScript().CallPage(4, NORMAL - 1).Build(), 1);
  Step(run);
  EXPECT_EQ(LogCount("page 0"), 1);
  EXPECT_TRUE(reports_.empty());
  g_editorVersion = 0;
}

// With one page the valid number is 0, so page 1 is the first one past the end. Nothing runs in
// either mode; the report is the difference between them.
TEST_F(CallsTest, APageEqualToTheCountReportsInATestPlayOnly) {
  Vizu_Event& event = AddMapEvent(4);
  event.eventData.pages.assign(1, MapEventPage{});
  event.eventData.pages[0].commands = EventScript().Build();
  g_editorVersion = 300;
  Vizu_Interpreter& run = Run(EventScript().CallPage(4, 1).Build(), 1);
  Step(run);
  EXPECT_TRUE(reports_.empty());
  // The same call is run again in a fresh interpreter, so the single report can come from the test
  // play alone.
  g_testPlay = 1;
  Vizu_Interpreter& tested = Run(EventScript().CallPage(4, 1).Build(), 1);
  Step(tested);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][1], "存在しないマップEv4,ページ1を呼び出そうとしました");
  g_editorVersion = 0;
}

// The target 1'100'000 means a self variable of the calling map event. The run is started with
// event -1, so there is no such event, and the value the called event returns has nowhere to go.
TEST_F(CallsTest, AReturnIntoThisEventsSelfVariableWithNoEventReportsAndReturnsNothing) {
  CommonEvent& called = SetCommon(2, EventScript().Build());
  called.returnSlot = 1;
  Vizu_Interpreter& run = Run(EventScript().Call(500'002, {}, {}, 1'100'000).Build(), -1, 0);
  Step(run);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0],
            "マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => 1100000");
  // A target of 0 stores nothing, so the called event's value is dropped when it ends.
  EXPECT_EQ(run.returnTarget, 0);
}

// A name is used as typed unless bit 8 asks for its codes: then its values
// are put in first and the codes they brought are expanded after them. Of
// two common events with one name the later is called.
TEST_F(CallsTest, ACallByNameExpandsItsNameOnlyWhenAsked) {
  // Events 1 and 3 carry escape codes as part of their names, so an unexpanded call can find them,
  // while an expanded one has to arrive at "Shop7".
  SetCommon(1, EventScript().Wait(5).Build()).name = "Shop\\v[3]";
  SetCommon(2, EventScript().Wait(5).Build()).name = "Shop7";
  SetCommon(3, EventScript().Wait(5).Build()).name = "Shop\\s[1]";
  SetCommon(4, EventScript().Wait(5).Build()).name = "Inn";
  SetCommon(5, EventScript().Wait(5).Build()).name = "Inn";
  // Calls by name look in this index, so it is built after the last name is set.
  BuildCommonEventNameIndex();
  InstallTextHost(std::make_unique<StoreTextHost>());
  // With these two values "Shop\s[1]" first becomes "Shop\v[3]", and the code brought in by the
  // string is then expanded to 7, giving "Shop7", event 2.
  g_variables.SetNumber(NORMAL + 3, 7);
  g_variables.SetString(STRING + 1, nullptr, "\\v[3]");
  struct Case {
    std::string name;
    bool expanded;
    int32_t called;
  };
  for (const Case& c : {Case{"Shop\\s[1]", true, 2}, Case{"Shop\\v[3]", true, 2}, Case{"Shop\\s[1]", false, 3},
                        Case{"Shop\\v[3]", false, 1}, Case{"Inn", false, 5}}) {
    std::vector<EventCommand> list = EventScript().CallByName(c.name).Build();
    if (c.expanded) list[0].arguments[1] |= 1 << 8;
    Vizu_Interpreter& run = Run(std::move(list), 1);
    Step(run);
    ASSERT_NE(run.child(), nullptr) << c.name << " " << c.expanded;
    EXPECT_EQ(run.child()->commonEventNumber, c.called) << c.name << " " << c.expanded;
  }
  InstallTextHost(nullptr);
  // The index is global; emptying it keeps these names from being found after this test.
  g_commonEventIdsByName.clear();
}

TEST_F(CallsTest, ACommonFileCalledTwiceIsLoadedOnce) {
  // The import is prepared; outside a test play its debug text would drop.
  g_testPlay = 1;
  CommonEvent imported;
  imported.name = "Imported";
  imported.commands = EventScript().DebugText("imported runs").Build();
  const std::vector<uint8_t> bytes = WriteCommonImportFile({imported}, true);
  folder_.Write("extra.common", std::string(bytes.begin(), bytes.end()));
  SetCommon(1, EventScript().Build());
  Vizu_Interpreter& main = Main();
  main.ownCommands = EventScript().CallByName("extra.common").CallByName("extra.common").Build();
  main.UseOwnCommands();
  main.line = 0;
  Step(main);
  // SetCommon(1) leaves events 0 and 1, and the import is added behind them as event 2. A second
  // load would have made four.
  EXPECT_EQ(g_commonEvents.size(), 3u) << "loaded once";
  EXPECT_EQ(LogCount("imported runs"), 2);
  // The cache maps the file's name to the event it was loaded as; the second call runs that event
  // without adding another.
  EXPECT_EQ(g_commonFileCache.at("extra.common"), 2);
  EXPECT_EQ(g_commonEventIdsByName.at("Imported"), 2);
}

// The file is read from the game folder held for the run, never at the
// folder's path: with the game folder moved away and another put at its old
// path, holding a file of the same name, the game's own file is imported.
TEST_F(CallsTest, ACommonFileIsReadFromTheHeldGameFolderNotAtItsPath) {
  namespace fs = std::filesystem;
  // Builds a file with one common event of the given name, so that the name found in the index
  // afterwards tells which file was read.
  const auto importFile = [](const char* name) {
    CommonEvent imported;
    imported.name = name;
    imported.commands = EventScript().Build();
    const std::vector<uint8_t> bytes = WriteCommonImportFile({imported}, true);
    return std::string(bytes.begin(), bytes.end());
  };
  const fs::path game = folder_.path();
  // Written before the folder is moved, so the file travels with it.
  folder_.Write("extra.common", importFile("Own"));
  const testing_support::MovedHeldGameFolder held(game);
  ASSERT_TRUE(held.Held());
  fs::create_directories(game);
  { std::ofstream(game / "extra.common", std::ios::binary) << importFile("Other"); }
  SetCommon(1, EventScript().Build());
  Vizu_Interpreter& main = Main();
  main.ownCommands = EventScript().CallByName("extra.common").Build();
  main.UseOwnCommands();
  main.line = 0;
  Step(main);
  EXPECT_EQ(g_commonEventIdsByName.count("Own"), 1u);
  EXPECT_EQ(g_commonEventIdsByName.count("Other"), 0u);
}

// The name climbs out of the game folder with "..", so the call is refused with a report, and the
// run goes on to the next command.
TEST_F(CallsTest, ACommonFileOutsideTheGameFolderIsRefused) {
  Vizu_Interpreter& main = Main();
  main.ownCommands = EventScript().CallByName("../evil.common").DebugText("after").Build();
  main.UseOwnCommands();
  main.line = 0;
  Step(main);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  EXPECT_EQ(LogCount("after"), 1);
}

// Loading is left to the main interpreter; a run like this one is turned away with a report of its
// own.
TEST_F(CallsTest, AParallelRunMayNotLoadACommonFile) {
  Vizu_Interpreter& run = Run(EventScript().CallByName("extra.common").Build(), 1);
  Step(run);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【エラー】並列イベント中では.commonファイルの読み込みはできません。");
}

// The child is stopped in its wait when the vector holding its event is reallocated. A pointer to
// the command list kept across steps would then dangle, so the list has to be found again from the
// event's number.
TEST_F(CallsTest, ARunningChildFindsItsListAfterTheCommonEventsMoved) {
  SetCommon(1, EventScript().Wait(1).DebugText("child goes on").Build());
  Vizu_Interpreter& run = Run(EventScript().Call(500'001).Build(), 1);
  Step(run);
  ResizeCommonEventVector(400);  // the list moves
  // The self variable lists are grown to match the new number of common events.
  g_variables.GrowCommonSelfLists();
  Step(run, 2);
  EXPECT_EQ(LogCount("child goes on"), 1);
}

// The copy gets a child of its own, linked back to the copy, and none of the waits that belong to
// the original's download and window.
TEST_F(CallsTest, ACopyRunsOnItsOwnWithItsOwnChildAndNoWindowsOrField) {
  SetCommon(1, EventScript().Wait(1).DebugText("child").Build());
  Vizu_Interpreter& run = Run(EventScript().Call(500'001).DebugText("after").Build(), 1);
  Step(run);
  run.waitDownload = 1;
  run.waitWindow = true;
  g_runState.messageOwner = run.Handle();
  Vizu_Interpreter copy(run);
  ASSERT_NE(copy.child(), nullptr);
  // Were the parent still the original, the copied child would return into the wrong interpreter.
  EXPECT_EQ(copy.child()->parent, &copy);
  EXPECT_NE(copy.child(), run.child());
  EXPECT_EQ(copy.waitDownload, 0);
  EXPECT_FALSE(copy.waitWindow);
  EXPECT_EQ(copy.textField, nullptr);
  // Emptying the original's list shows whether the copy still leans on it.
  run.ownCommands.clear();
  EXPECT_EQ(copy.commands()->size(), 3u) << "the copy runs its own list";
  // Copying does not hand over the message window: its owner stays the original.
  EXPECT_EQ(g_runState.messageOwner.get(), &run);
}

// The destructor has to undo what global state still says about the interpreter: the open message
// and its text, and the plain pointer to the current interpreter, which would otherwise dangle.
TEST_F(CallsTest, ADestroyedInterpreterClosesItsWindowAndIsNoLongerCurrent) {
  auto run = std::make_unique<Vizu_Interpreter>();
  g_runState.messageOwner = run->Handle();
  g_runState.messageText = "hello";
  g_runState.currentInterpreter = run.get();
  run.reset();
  EXPECT_EQ(g_runState.messageOwner.get(), nullptr);
  EXPECT_TRUE(g_runState.messageText.empty());
  EXPECT_EQ(g_runState.currentInterpreter, nullptr);
}

}  // namespace
}  // namespace interpreter_testing
