// Source kind 3 of the string command: the field it opens (length, cancel,
// starting text), the empty text stored at once, a second command waiting
// while a field is open, and what the target holds when the field ends.
#include <gtest/gtest.h>

#include "builder/event_script_strings.h"
#include "data/basic_settings.h"
#include "interpreter/string_command_parts.h"
#include "interpreter_fixture.h"
#include "recording_string_services.h"
#include "runtime/utf8_text.h"

namespace interpreter_testing {
namespace {

constexpr int32_t TYPED = 3;
constexpr int32_t APPEND = 0x100;
constexpr int32_t CANCELLABLE = 0x1000, STARTS_WITH_TARGET = 0x2000;

// Each test plays both sides of a text field. It steps the interpreter so that the command opens a
// field through services_, then sets the text and state in services_.field as a player would, and
// steps again so that the command sees the result.
class TextInputCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    // Version 300 with UTF-8 data is the setting in which a requested length within the limits is
    // used unchanged, so tests that ask for 12 can expect 12.
    InterpreterTest::SetUp();
    g_editorVersion = 300;
    g_vizuSettings.dataUtf8 = 1;
  }
  void TearDown() override {
    // Both settings are globals that outlive the fixture, so they are put back here or the next
    // test would run with them.
    g_editorVersion = 0;
    g_vizuSettings.dataUtf8 = -1;
    InterpreterTest::TearDown();
  }
  // The tests read made and settings to see what the command asked for, and write text and state
  // to answer it.
  StringServices services_;
};

TEST_F(TextInputCommandTest, TheMaximumLengthFollowsTheDataAndIsClamped) {
  // The limits are 4 and 5000. Version 229, or data that is not UTF-8, raises the request by half
  // before the clamp: 10 becomes 15, and 4000 becomes 6000, then 5000. The last row has both
  // conditions and still gives 4 for 3, so the raise is applied once; twice would give 6.
  const struct {
    int32_t version, utf8, requested, length;
  } cases[] = {
      {300, 1, 10, 10}, {229, 1, 10, 15}, {300, 0, 10, 15}, {300, 1, 1, 4},
      {300, 1, 9000, 5000}, {229, 1, 4000, 5000}, {300, 1, -5, 4}, {229, 0, 3, 4},
  };
  for (const auto& c : cases) {
    g_editorVersion = c.version;
    g_vizuSettings.dataUtf8 = c.utf8;
    EXPECT_EQ(string_command::TextInputMaxLength(c.requested), c.length)
        << c.version << " " << c.utf8 << " " << c.requested;
  }
}

TEST_F(TextInputCommandTest, TheTargetIsEmptiedAtOnceAndGetsTheTypedTextAfterTheKeptText) {
  g_variables.SetString(STRING + 1, nullptr, "Dear ");
  EventScript script;
  SetString(script, STRING + 1, StringFlags(TYPED, APPEND, CANCELLABLE), "", 12);
  script.DebugText("after");
  Vizu_Interpreter& run = Run(script.Build(), 1);
  Step(run);
  // The old text "Dear " is already gone from the variable here, so the command must hold it
  // elsewhere until the field ends, or the append would have nothing to add to.
  EXPECT_EQ(g_variables.GetString(STRING + 1), "");
  EXPECT_EQ(services_.field.made, 1);
  EXPECT_EQ(services_.field.settings.maxLength, 12);
  EXPECT_TRUE(services_.field.settings.cancellable);
  EXPECT_EQ(services_.field.settings.initialText, "");
  EXPECT_EQ(g_runState.textInputActive, 1);
  Step(run, 3);
  EXPECT_EQ(LogCount("after"), 0) << "the run waits for the field";
  services_.field.text = "Sir\\Madam";
  services_.field.state = TEXT_FIELD_CONFIRMED;
  // This one step ends the field, writes the target and goes on to the next command, which is why
  // "after" is in the log straight away.
  Step(run);
  // A typed backslash is stored as the bytes 01 02 01, not as a plain backslash.
  EXPECT_EQ(g_variables.GetString(STRING + 1), "Dear Sir\x01\x02\x01Madam");
  EXPECT_EQ(g_runState.textInputActive, 0);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(TextInputCommandTest, TypedTextThatIsNotUtf8IsTakenAsTheGamesCodePage) {
  // What a file name made of the text would be: valid UTF-8 in every case.
  const struct {
    std::string typed, stored;
  } cases[] = {
      {"\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // "日本" in code page 932
      {"page\xE6\x97\xA5", "page\xE6\x97\xA5"},                // UTF-8 stays as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // A new TypedField drops the confirmed state and the text of the previous case, which could
    // otherwise end this field before its own text is typed.
    services_.field = TypedField{};
    EventScript script;
    SetString(script, STRING + 1, StringFlags(TYPED, 0), "", 20);
    Vizu_Interpreter& run = Run(script.Build(), 1);
    Step(run);
    services_.field.text = c.typed;
    services_.field.state = TEXT_FIELD_CONFIRMED;
    Step(run);
    EXPECT_EQ(g_variables.GetString(STRING + 1), c.stored);
  }
  services_.field = TypedField{};
  EventScript script;
  SetString(script, STRING + 1, StringFlags(TYPED, 0), "", 20);
  Vizu_Interpreter& run = Run(script.Build(), 1);
  Step(run);
  // The literal is split because b is a hex digit and would be read as part of the \xC0 escape. FF
  // and C0 never occur in UTF-8, and the test asks only that the stored result is valid, not which
  // characters replace them.
  services_.field.text = "a\xFF\xC0" "b";
  services_.field.state = TEXT_FIELD_CONFIRMED;
  Step(run);
  EXPECT_TRUE(IsValidUtf8(g_variables.GetString(STRING + 1))) << g_variables.GetString(STRING + 1);
}

TEST_F(TextInputCommandTest, CancellingWritesTheKeptTextAndANumberTargetGetsZero) {
  // Starting from 77 shows that the zero is written by the command and is not just the variable's
  // default.
  g_variables.SetNumber(NORMAL + 1, 77);
  EventScript numberScript;
  SetString(numberScript, NORMAL + 1, StringFlags(TYPED, 0));
  Vizu_Interpreter& run = Run(numberScript.Build(), 1);
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 0);
  EXPECT_FALSE(services_.field.settings.cancellable);
  g_variables.SetString(STRING + 2, nullptr, "kept");
  EventScript script;
  SetString(script, STRING + 2, StringFlags(TYPED, APPEND, CANCELLABLE | STARTS_WITH_TARGET), "", 20);
  services_.field = TypedField{};
  Vizu_Interpreter& second = Run(script.Build(), 2);
  // The first run still holds its open field. Clearing the flag and dropping that field lets the
  // second run open its own at once; otherwise it would wait, as a second command does while a
  // field is open.
  g_runState.textInputActive = 0;
  run.textField.reset();
  Step(second);
  services_.field.state = TEXT_FIELD_CANCELLED;
  Step(second);
  EXPECT_EQ(g_variables.GetString(STRING + 2), "kept");
}

TEST_F(TextInputCommandTest, TheFieldStartsWithTheTargetsTextShowingBackslashes) {
  // The stored form 01 02 01 must come back as one backslash in the field, the reverse of what
  // happens to typed text.
  g_variables.SetString(STRING + 1, nullptr, "a\x01\x02\x01" "b");
  EventScript script;
  SetString(script, STRING + 1, StringFlags(TYPED, 0, STARTS_WITH_TARGET), "", 8);
  Step(Run(script.Build(), 1));
  EXPECT_EQ(services_.field.settings.initialText, "a\\b");
}

TEST_F(TextInputCommandTest, ASecondFieldWaitsFrameByFrameUntilTheFirstCloses) {
  EventScript first, second;
  SetString(first, STRING + 1, StringFlags(TYPED, 0), "", 8);
  SetString(second, STRING + 2, StringFlags(TYPED, 0), "", 8);
  second.DebugText("second done");
  Vizu_Interpreter& a = Run(first.Build(), 1);
  Vizu_Interpreter& b = Run(second.Build(), 2);
  Step(a);
  for (int frame = 0; frame < 3; ++frame) {
    Step(b);
    // The waiting command keeps its line number, so it is tried again on each step without opening
    // a field.
    EXPECT_EQ(b.line, 0);
    EXPECT_EQ(services_.field.made, 1);
  }
  services_.field.state = TEXT_FIELD_CONFIRMED;
  Step(a);
  // Both runs share the one field object in services_, so the confirmed state meant for the first
  // must be taken back before the second opens its field.
  services_.field.state = TEXT_FIELD_EDITING;
  Step(b);
  EXPECT_EQ(services_.field.made, 2);
  EXPECT_EQ(b.line, 1);
  EXPECT_EQ(LogCount("second done"), 0) << "the new field holds the run";
}

}  // namespace
}  // namespace interpreter_testing
