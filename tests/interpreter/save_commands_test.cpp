// The save and load commands: which file they name, the folder check, what
// a load stops, the read and write of variables in saves, and the input
// locks a save keeps.
#include <gtest/gtest.h>

#include "builder/event_script_save.h"
#include "interpreter/services/save_services.h"
#include "interpreter_fixture.h"
#include "recording_save_services.h"
#include "runtime/text_tokens.h"
#include "state/saved_input_locks.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace interpreter_testing {
namespace {

// Runs short event scripts against a recorder of save calls and compares what it noted, in order,
// with an expected list. Variables are filled first, because the commands take slots, texts and
// addresses from them as they run. Refusals show in reports_, and a debug text placed behind a
// command shows in the log whether the list went on. The interpreter, input state and stop flag
// are globals that the tests set and read directly.
constexpr const char* FOLDER_MESSAGE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
constexpr const char* PARALLEL_LOAD_MESSAGE = "【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！";

// Save, load and replay commands flush first, even when they are then refused, so this record
// stands in front of their entries. Reads and writes of save data expect none.
SaveCall Flush() { return {"Flush", 0, "", {}, ""}; }

class SaveCommandsTest : public InterpreterTest {
 protected:
  // One test puts an interpreter into g_system and another fills g_input with odd values. Both
  // outlive the fixture, so they are cleared here.
  void TearDown() override {
    g_system.interpreter.reset();
    g_input = Vizu_Input();
    InterpreterTest::TearDown();
  }
  // Runs `script` for one frame on an interpreter of its own.
  Vizu_Interpreter& RunScript(const EventScript& script) {
    Vizu_Interpreter& run = Run(script.Build(), 1);
    Step(run);
    return run;
  }

  RecordedSaveServices saves_;
};

TEST_F(SaveCommandsTest, ASaveNamesItsFileBySlotOrByText) {
  g_variables.SetNumber(NORMAL + 4, 7);
  g_variables.SetString(STRING + 1, nullptr, "MySaves/Game");
  EventScript script;
  SaveLoad(script, SaveOperation::Save, 3);
  SaveLoad(script, SaveOperation::Save, NORMAL + 4);
  SaveLoad(script, SaveOperation::Save, STRING + 1);
  RunScript(script);
  // A save by number carries its slot beside the default text, and NORMAL + 4 gives slot 7 because
  // the variable holds 7. A save by text carries slot 0 and its own text.
  const std::vector<SaveCall> expected = {Flush(), {"Save", 3, "Save/SaveData", {}, ""},
                                          Flush(), {"Save", 7, "Save/SaveData", {}, ""},
                                          Flush(), {"Save", 0, "MySaves/Game", {}, ""}};
  EXPECT_EQ(saves_.calls, expected);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveCommandsTest, TextsLeavingTheFolderAreRefusedForEveryCommand) {
  // The texts cover a parent step with either slash, a colon, a leading slash, and a path that
  // enters Save and then climbs out with two parent steps.
  for (const std::string text : {"..\\x", "a:b", "/x", "../up", "Save/../../x"}) {
    SCOPED_TRACE(text);
    saves_.calls.clear();
    reports_.clear();
    g_errorLogText.clear();
    g_variables.SetString(STRING + 1, nullptr, text);
    EventScript script;
    SaveLoad(script, SaveOperation::Save, STRING + 1);
    SaveLoad(script, SaveOperation::Load, STRING + 1);
    ReadSaveData(script, NORMAL + 1, STRING + 1, NORMAL + 5);
    WriteSaveData(script, 9, STRING + 1, NORMAL + 5);
    script.DebugText("after");
    RunScript(script);
    // The save and the load each flush before their text is checked, hence two flushes. The read
    // and the write leave no call, yet all four commands report.
    EXPECT_EQ(saves_.calls, (std::vector<SaveCall>{Flush(), Flush()})) << "nothing but the flushes";
    ASSERT_EQ(reports_.size(), 4u);
    for (const Report& report : reports_) {
      EXPECT_EQ(report[0], FOLDER_MESSAGE);
      EXPECT_EQ(report[1], text);
    }
    EXPECT_EQ(LogCount("after"), 1) << "the list goes on";
  }
}

TEST_F(SaveCommandsTest, RunsOfBackslashesBecomeOneBeforeTheCheck) {
  // The literal-backslash token: start byte, length 2, type.
  const std::string token = {static_cast<char>(TOKEN_START), 2, static_cast<char>(TOKEN_BACKSLASH)};
  // In the second row a token, a plain backslash and another token form one run of three, which
  // becomes a single backslash. The third row shows that separate runs stay separate and a lone
  // backslash is kept.
  const struct {
    std::string stored, handed;
  } cases[] = {
      {"Save\\\\\\Data", "Save\\Data"},
      {"Save" + token + "\\" + token + "Data", "Save\\Data"},
      {"A\\\\B\\C", "A\\B\\C"},
  };
  for (const auto& c : cases) {
    saves_.calls.clear();
    g_variables.SetString(STRING + 2, nullptr, c.stored);
    EventScript script;
    SaveLoad(script, SaveOperation::Save, STRING + 2);
    RunScript(script);
    ASSERT_EQ(saves_.calls.size(), 2u);
    EXPECT_EQ(saves_.calls[1].text, c.handed);
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveCommandsTest, AParallelRunMayNotLoad) {
  EventScript script;
  SaveLoad(script, SaveOperation::Load, 1);
  script.DebugText("after");
  Vizu_Interpreter& run = Run(script.Build(), 1);
  // The flag has to be set between Run and Step, so RunScript, which steps at once, cannot be used
  // here.
  run.isParallel = 1;
  Step(run);
  EXPECT_EQ(saves_.calls, std::vector<SaveCall>{Flush()});
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], PARALLEL_LOAD_MESSAGE);
  EXPECT_EQ(reports_[0][2], "");
  EXPECT_EQ(g_stopFrame, 0);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(SaveCommandsTest, ALoadThatSucceedsStartsTheTransitionAndStopsTheEventThatLoaded) {
  // The main interpreter calls common event 1, which loads.
  EventScript common;
  SaveLoad(common, SaveOperation::Load, 2);
  common.DebugText("common after");
  SetCommon(1, common.Build());
  g_system.interpreter = std::make_unique<Vizu_Interpreter>();
  Vizu_Interpreter& main = *AsInterpreter(g_system.interpreter);
  main.Reset(true);
  // Call number 500,001 is 500,000 plus the common event's number, here 1. Both lists end in a
  // debug text that must stay unlogged.
  main.ownCommands = EventScript().Call(500'001).DebugText("main after").Build();
  main.UseOwnCommands();
  main.line = 0;
  Step(main);
  // The two numbers tell the kinds of load apart: {1, 0} for a normal load, {0, 1} for a replay.
  // The transition follows only once the load has succeeded.
  const std::vector<SaveCall> expected = {Flush(), {"Load", 2, "Save/SaveData", {1, 0}, ""}, {"Transition", 0, "", {}, ""}};
  EXPECT_EQ(saves_.calls, expected);
  EXPECT_EQ(g_stopFrame, 1);
  // Caller and called event both lose their command list, so neither has a line to resume at,
  // while the child object itself stays.
  EXPECT_EQ(main.commands(), nullptr);
  ASSERT_NE(main.child(), nullptr);
  EXPECT_EQ(main.child()->commands(), nullptr);
  // The next frames run neither the rest of the common event nor the caller.
  g_stopFrame = 0;
  // The stop flag was cleared by hand, so it cannot be what keeps the remaining commands quiet in
  // these two frames.
  Step(main, 2);
  EXPECT_EQ(LogCount("common after"), 0);
  EXPECT_EQ(LogCount("main after"), 0);
}

TEST_F(SaveCommandsTest, ALoadThatFailsChangesNothingAndTheListGoesOn) {
  saves_.recorder->loadSucceeds = false;
  EventScript script;
  SaveLoad(script, SaveOperation::Load, 2);
  SaveLoad(script, SaveOperation::Replay, 2);
  script.DebugText("after");
  RunScript(script);
  // The replay's flush and load follow in the same frame, so the first failure did not end the
  // list.
  const std::vector<SaveCall> expected = {Flush(), {"Load", 2, "Save/SaveData", {1, 0}, ""},
                                          Flush(), {"Load", 2, "Save/SaveData", {0, 1}, ""}};
  EXPECT_EQ(saves_.calls, expected);
  EXPECT_EQ(g_stopFrame, 0);
  EXPECT_EQ(LogCount("after"), 1);
}

TEST_F(SaveCommandsTest, AReplayLoadStopsTheFrameWithoutATransition) {
  EventScript script;
  SaveLoad(script, SaveOperation::Replay, 4);
  script.DebugText("after");
  RunScript(script);
  const std::vector<SaveCall> expected = {Flush(), {"Load", 4, "Save/SaveData", {0, 1}, ""}};
  EXPECT_EQ(saves_.calls, expected);
  EXPECT_EQ(g_stopFrame, 1);
  EXPECT_EQ(LogCount("after"), 0);
}

TEST_F(SaveCommandsTest, UnknownOperationsOnlyFlush) {
  EventScript script;
  // The flush does not depend on the operation being known: 3 and -1 each give one, with no save
  // or load after it.
  script.Command(CMD_SAVE_LOAD, {3, 1}).Command(CMD_SAVE_LOAD, {-1, 1});
  RunScript(script);
  EXPECT_EQ(saves_.calls, (std::vector<SaveCall>{Flush(), Flush()}));
}

TEST_F(SaveCommandsTest, ReadsTakeTheAddressFromAVariableWhenBitZeroIsSet) {
  g_variables.SetNumber(NORMAL + 6, 2'000'005);
  g_variables.SetString(STRING + 1, nullptr, "Other");
  saves_.recorder->numberAnswer = 41;
  saves_.recorder->stringAnswer = "saved text";
  EventScript script;
  // With the flag, NORMAL + 6 is looked up and its value 2,000,005 becomes the address. Without
  // it, on the next line, the number NORMAL + 6 is itself the address.
  ReadSaveData(script, NORMAL + 1, 2, NORMAL + 6, true);
  ReadSaveData(script, NORMAL + 2, 2, NORMAL + 6, false);
  ReadSaveData(script, STRING + 3, STRING + 1, 3'000'002);
  script.Command(CMD_READ_SAVE_DATA, {NORMAL + 7, 5, NORMAL + 6});  // four arguments: no flags
  RunScript(script);
  const std::vector<SaveCall> expected = {{"ReadNumber", 2, "Save/SaveData", {2'000'005}, ""},
                                          {"ReadNumber", 2, "Save/SaveData", {NORMAL + 6}, ""},
                                          {"ReadString", 0, "Other", {3'000'002}, ""},
                                          {"ReadNumber", 5, "Save/SaveData", {NORMAL + 6}, ""}};
  EXPECT_EQ(saves_.calls, expected);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 41);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 2), 41);
  EXPECT_EQ(g_variables.GetString(STRING + 3), "saved text");
}

TEST_F(SaveCommandsTest, WritesHandTheValueOrTextOver) {
  g_variables.SetNumber(NORMAL + 6, 2'000'005);
  g_variables.SetNumber(NORMAL + 8, 123);
  g_variables.SetString(STRING + 4, nullptr, "new name");
  EventScript script;
  // The operands are value, save and address. Here the value 123 comes from NORMAL + 8 and the
  // address 2,000,005 from NORMAL + 6, while 55 below is handed over as a plain number.
  WriteSaveData(script, NORMAL + 8, 1, NORMAL + 6, true);
  WriteSaveData(script, 55, 1, 2'000'009);
  WriteSaveData(script, STRING + 4, 1, 3'000'001);
  RunScript(script);
  const std::vector<SaveCall> expected = {{"WriteNumber", 1, "Save/SaveData", {2'000'005, 123}, ""},
                                          {"WriteNumber", 1, "Save/SaveData", {2'000'009, 55}, ""},
                                          {"WriteString", 1, "Save/SaveData", {3'000'001}, "new name"}};
  EXPECT_EQ(saves_.calls, expected);
}

TEST_F(SaveCommandsTest, ASaveKeepsTheInputLocksInTheRecordsOrder) {
  // Every enable byte gets its own value, so a byte in the wrong place shows.
  for (int32_t i = 0; i < ENABLE_COUNT; ++i) {
    g_input.basicEnabled[static_cast<size_t>(i)] = static_cast<uint8_t>(10 + i);
    g_input.playerEnabled[static_cast<size_t>(i)] = static_cast<uint8_t>(20 + i);
  }
  for (size_t k = 0; k < 256; ++k) g_input.keyEnabled[k] = static_cast<uint8_t>(k % 2);
  g_input.mouseEnabled = 0;
  g_input.padEnabled = 7;
  EventScript script;
  SaveLoad(script, SaveOperation::Save, 1);
  RunScript(script);
  const SavedInputLocks& locks = g_system.savedInputLocks;
  // Buttons 1, 2, 3, then down, left, right, up; each basic then player.
  const std::array<uint8_t, 14> expected = {10, 20, 11, 21, 12, 22, 14, 24, 15, 25, 16, 26, 13, 23};
  // In the input state up has index 3, ahead of down, left and right at 4 to 6, but the record
  // puts it last. So its values 13 and 23 land at places 12 and 13.
  EXPECT_EQ(locks.switches, expected);
  EXPECT_EQ(locks.keys, g_input.keyEnabled);
  EXPECT_EQ(locks.devices, (std::array<uint8_t, 2>{0, 7}));
  // The applied load's copy back puts every byte where it came from.
  const Vizu_Input before = g_input;
  // Blanking the state first makes sure that the equal bytes below come from the copy, not from
  // what the test set earlier.
  g_input = Vizu_Input();
  CopyInputLocksFromSave(locks, g_input);
  EXPECT_EQ(g_input.basicEnabled, before.basicEnabled);
  EXPECT_EQ(g_input.playerEnabled, before.playerEnabled);
  EXPECT_EQ(g_input.keyEnabled, before.keyEnabled);
  EXPECT_EQ(g_input.mouseEnabled, 0);
  EXPECT_EQ(g_input.padEnabled, 7);
}

}  // namespace
}  // namespace interpreter_testing
