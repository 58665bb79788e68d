// The message command: what it hands to the message window, the choices
// set up with it, the wait, a second message held back, the clipboard and
// the location the window keeps for its reports.
#include <gtest/gtest.h>

#include <memory>

#include "builder/event_script_map.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "recording_services.h"
#include "runtime/clipboard.h"
#include "runtime/vizu_ini.h"
#include "state/system_state.h"
#include "text/escape_expansion.h"
#include "text/message_windows.h"

namespace interpreter_testing {
namespace {

// Runs one message command at a time and compares the run state it leaves behind with the
// expansion calls that were recorded on the way. A test sets the text the expansion will answer,
// builds a script, starts a run and steps it. The command then fills the message and choice fields
// of g_runState and leaves the run waiting for the window. Tests that need a window to close, or
// to keep a location, point g_messageWindow at a local one.
constexpr int32_t CHOICES_CANCEL_LAST = 0x30;  // choice flags: cancel kind 1

class MessageCommandTest : public InterpreterTest {
 protected:
  // The window a test points to is a local of its body and is gone by now, so the pointer is
  // dropped first. A kit is present only if a test installed one and did not remove it, hence the
  // check.
  void TearDown() override {
    g_messageWindow = nullptr;
    ResetVizuIniSettings();
    if (platform::HasKit()) platform::RemoveKit();
    InterpreterTest::TearDown();
  }
  static EventScript Message(const std::string& text) {
    EventScript script;
    script.Command(CMD_MESSAGE, {}, {text});
    return script;
  }

  // A member rather than a local, so it is in place before the test body starts its first run.
  RecordedServices services_;
};

// The recorder answers "Hello" whatever the affixes are, so the stored text has no "<" or ">": the
// command only passes them on, and adding them is left to the expansion.
TEST_F(MessageCommandTest, ExpandsTheTextWithTheMessageAffixesAndWaits) {
  g_system.messageTexts = {"<", ">"};
  g_variables.SetSystemValue(10, 7);
  services_.ExpandTo("Hello");
  Vizu_Interpreter& run = Run(Message("Hi \\v[0]").Wait(1).Build(), 4, 9);
  // Set between Run and Step, because the command reads the map number when it is carried out.
  run.mapNumber = 3;
  Step(run);

  ASSERT_EQ(services_.expansions.size(), 1u);
  const ExpandCall& call = services_.expansions[0];
  EXPECT_EQ(call.text, "Hi \\v[0]");
  EXPECT_EQ(call.mapEventId, 4);
  EXPECT_EQ(call.commonEventId, 9);
  EXPECT_EQ(call.mapId, 3);
  EXPECT_FALSE(call.valuesOnly);
  EXPECT_TRUE(call.addAffixes);
  EXPECT_EQ(call.prefix, "<");
  EXPECT_EQ(call.suffix, ">");
  EXPECT_TRUE(call.readFirstLine);
  EXPECT_EQ(call.maxBytes, MESSAGE_TEXT_MAX_BYTES);

  EXPECT_EQ(g_runState.messageText, "Hello");
  EXPECT_EQ(g_runState.messageText3, "Hello");
  EXPECT_EQ(g_runState.messageWait, 1);
  EXPECT_EQ(g_runState.messageOwner.get(), &run);
  EXPECT_EQ(g_runState.messageValue2, 7);
  EXPECT_EQ(g_runState.messageByte2, 0);
  EXPECT_TRUE(run.waitWindow);
  EXPECT_EQ(run.line, 1);
  Step(run, 3);
  EXPECT_EQ(run.line, 1) << "the run waits for the window";
}

// An expansion to nothing becomes a single space in messageText, while messageText3 keeps the
// empty result as it came.
TEST_F(MessageCommandTest, AnEmptyExpansionStillOpensTheWindow) {
  services_.ExpandTo("");
  Vizu_Interpreter& run = Run(Message("\\cself[0]").Build());
  Step(run);
  EXPECT_EQ(g_runState.messageText, " ");
  EXPECT_EQ(g_runState.messageText3, "");
  EXPECT_TRUE(run.waitWindow);
}

TEST_F(MessageCommandTest, ChoicesRightAfterTheMessageOpenWithIt) {
  EventScript script;
  ShowMessage(script, "Cross?");
  ShowChoices(script, {"Cross", "Stay"}, 1);
  script.Wait(1);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);

  EXPECT_EQ(run.line, 2) << "the run goes on after the choices";
  EXPECT_EQ(g_runState.messageText, "Cross?");
  EXPECT_EQ(g_runState.windowState, 1);
  EXPECT_EQ(g_runState.windowState2, 0);
  EXPECT_EQ(g_runState.messageSetting, 0);
  EXPECT_EQ(g_runState.choiceText, "Cross\nStay\n");
  EXPECT_EQ(g_runState.choiceOwner.get(), &run);
  EXPECT_EQ(g_runState.messageOwner.get(), &run);
  EXPECT_EQ(g_runState.choiceWait, 0);
  EXPECT_TRUE(run.waitWindow);
  ASSERT_EQ(services_.expansions.size(), 3u);
  EXPECT_EQ(services_.expansions[1].maxBytes, MESSAGE_TEXT_MAX_BYTES) << "a row is bounded as a message's text";
  EXPECT_EQ(services_.expansions[2].maxBytes, MESSAGE_TEXT_MAX_BYTES);
}

// With no row left to show, the choice window stays shut (windowState 0) and the branch is settled
// in the same step. The flags are 0x32: the low digit matches the two rows, and the next digit, 3,
// is the branch state expected below, with 1 as the choice result.
TEST_F(MessageCommandTest, ChoicesWithOnlyEmptyRowsAreCancelledAtOnce) {
  EventScript script = Message("Hm");
  script.Command(CMD_CHOICES, {2 | CHOICES_CANCEL_LAST}, {"", ""});
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);

  EXPECT_EQ(g_runState.messageText, "Hm");
  EXPECT_EQ(g_runState.windowState, 0);
  EXPECT_TRUE(g_runState.choiceText.empty());
  EXPECT_EQ(g_runState.choiceByte, 1);
  EXPECT_EQ(run.branchStates[0], 1 + 2) << "the cancel kind + 2";
}

TEST_F(MessageCommandTest, ASecondMessageWaitsUntilTheFirstWindowCloses) {
  Vizu_MessageWindow window;
  g_messageWindow = &window;
  Vizu_Interpreter& first = Run(Message("one").Build());
  Vizu_Interpreter& second = Run(Message("two").Wait(1).Build());
  Step(first);
  for (int frame = 0; frame < 3; ++frame) {
    Step(second);
    EXPECT_EQ(second.line, 0);
    EXPECT_FALSE(second.waitWindow);
    EXPECT_EQ(g_runState.messageText, "one");
  }
  // Closing the window is what lets the second run's next try through; the first run is not
  // stepped again.
  window.Close();
  Step(second);
  EXPECT_EQ(g_runState.messageText, "two");
  EXPECT_EQ(g_runState.messageOwner.get(), &second);
  EXPECT_EQ(second.line, 1);
}

TEST_F(MessageCommandTest, TheWindowKeepsTheLocationOfTheCommand) {
  Vizu_MessageWindow window;
  g_messageWindow = &window;
  EventScript script;
  script.Wait(0).Command(CMD_MESSAGE, {}, {"x"});
  Vizu_Interpreter& run = Run(script.Build(), 6, 11);
  Step(run, 2);
  EXPECT_EQ(window.textBlock.sourceMapEventId, 6);
  EXPECT_EQ(window.textBlock.sourceCommonEventId, 11);
  EXPECT_EQ(window.textBlock.sourceLine, 1);
}

TEST_F(MessageCommandTest, TheClipboardGetsTheTextWithoutTokensWhenBothOptionsAreOn) {
  struct Case {
    int32_t mainText, clipboardUse;
    bool copied;
  };
  // Any value other than zero counts as on, as 2 with 3 shows, and one option alone copies
  // nothing.
  const Case cases[] = {{1, 1, true}, {2, 3, true}, {0, 1, false}, {1, 0, false}, {0, 0, false}};
  for (const Case& c : cases) {
    // A new kit for each case gives a clipboard without the text of the case before; otherwise a
    // case that must not copy could still find "ab" there.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_mainTextToClipBoard = c.mainText;
    g_clipBoardUse = c.clipboardUse;
    // The literal is split because a hex escape takes in every hex digit after it: "\x07b" would
    // be one escape, not the byte 7 followed by the letter b.
    services_.ExpandTo(std::string("a\x01\x03\x05\x07") + "b");
    Vizu_Interpreter& run = Run(Message("ab").Build());
    Step(run);
    EXPECT_EQ(GetClipboardWide(), c.copied ? u"ab" : u"") << c.mainText << " " << c.clipboardUse;
    // The run is still waiting for its window here, so it is ended before the next case sends a
    // message of its own.
    run.Clear();
    platform::RemoveKit();
  }
}

}  // namespace
}  // namespace interpreter_testing
