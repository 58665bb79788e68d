// The event interpreter in whole runs with the game's seam: the demo's
// opening, set-up and ticker, and a runaway parallel common event stopped by
// the command budget while the others go on.
#include <gtest/gtest.h>

#include <string>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_variables.h"
#include "data/event_command_codes.h"
#include "game_run_fixture.h"
#include "interpreter/variable_arithmetic.h"
#include "picture/pictures.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/vizu_scene.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"

namespace {

using game_testing::GameEventsRunTest;

constexpr int32_t NORMAL_0 = 2'000'000;
constexpr int32_t COMMON_SELF = 15'000'000;

class InterpreterInGameTest : public GameEventsRunTest {
 protected:
  // The demo's common events with `extra` added at the end.
  void AddCommonEvent(CommonEvent extra) {
    ASSERT_EQ(LoadCommonEventsFile((game() / "Data" / COMMON_EVENTS_FILE_NAME).string()), 1);
    extra.number = static_cast<int32_t>(g_commonEvents.size());
    std::vector<CommonEvent> events = g_commonEvents;
    events.push_back(std::move(extra));
    const std::vector<uint8_t> bytes = WriteCommonEventsFile(events, DataFileOptions{});
    folder().Write(std::string("Data/") + COMMON_EVENTS_FILE_NAME,
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static Vizu_Interpreter* Parallel(int32_t commonEvent) {
    for (const ParallelCommonEntry& entry : g_map.parallelCommonEvents)
      if (entry.commonEventId == commonEvent) return AsInterpreter(entry.interpreter);
    return nullptr;
  }
};

TEST_F(InterpreterInGameTest, TheDemosOpeningRunsOnceAndTheTickerWaits) {
  // The opening starts once "New game" has ended the title.
  StartNewGame();
  EXPECT_EQ(Run(game_testing::DemoAt(120)), 0);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_variables.GetNumber(NORMAL_0), DEMO_SETUP_NUMBERS[0]) << "the set-up's slot 0 came back";
  EXPECT_EQ(g_variables.GetNumber(COMMON_SELF + DEMO_SETUP_EVENT * 100 + 0), DEMO_SETUP_NUMBERS[0]);
  EXPECT_EQ(g_variables.GetNumber(COMMON_SELF + DEMO_SETUP_EVENT * 100 + 1), DEMO_SETUP_NUMBERS[1]);
  EXPECT_EQ(g_variables.GetString(COMMON_SELF + DEMO_SETUP_EVENT * 100 + 5), DEMO_SETUP_TEXT);
  Vizu_Interpreter* ticker = Parallel(DEMO_TICKER_EVENT);
  ASSERT_NE(ticker, nullptr);
  EXPECT_TRUE(ticker->Running());
  ASSERT_NE(ticker->currentCommand(), nullptr);
  // The loop end as loaded, or as the pre-compiler made it.
  const int32_t code = ticker->currentCommand()->code();
  EXPECT_TRUE(code == CMD_LOOP_END || code == FAST_LOOP_END) << "the ticker stands after its wait: " << code;
  EXPECT_LT(ticker->waitFrames, DEMO_TICKER_WAIT);
  Vizu_Interpreter* main = AsInterpreter(g_system.interpreter);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->Running()) << "the opening ended and does not start again";
}

TEST_F(InterpreterInGameTest, ARunawayParallelEventIsReportedWhileTheOthersRun) {
  CommonEvent runaway;
  runaway.name = "Runaway";
  runaway.trigger = COMMON_START_PARALLEL;
  runaway.commands = EventScript().Loop().LoopEnd().Build();
  AddCommonEvent(runaway);
  // The demo's events are numbered 0 up; the runaway is the next number.
  const int32_t runawayNumber = static_cast<int32_t>(g_commonEvents.size());
  std::string script;
  for (int frame = 0; frame < 12; ++frame)
    script += std::to_string(frame) + "+200ms key down Z\n" + std::to_string(frame) + "+300ms key up Z\n";
  platform::InputScript input;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(script, input, error)) << error;
  window().SetInputScript(std::move(input));
  EXPECT_EQ(Run(8), 0);
  ASSERT_FALSE(boxes().empty() && g_runState.errorText.empty()) << "the budget was reported";
  const std::string& report = g_runState.errorText;
  // The budget in the message: "500万" in Japanese, "5 million" in English.
  EXPECT_TRUE(report.find("500") != std::string::npos || report.find("5 million") != std::string::npos) << report;
  EXPECT_NE(report.find(" " + std::to_string(runawayNumber) + " "), std::string::npos) << report;
  EXPECT_FALSE(g_pictureList.pictures.empty()) << "the main interpreter ran the title";
  Vizu_Interpreter* ticker = Parallel(DEMO_TICKER_EVENT);
  ASSERT_NE(ticker, nullptr);
  EXPECT_TRUE(ticker->Running()) << "the ticker ran";
}

// Runs a call of the common-event file "extra.common" to its end on a main
// interpreter of its own.
void CallCommonFile() {
  Vizu_Interpreter run;
  run.isMain = true;
  run.mapNumber = g_map.mapId;
  run.ownCommands = EventScript().CallByName("extra.common").Build();
  run.UseOwnCommands();
  run.line = 0;
  for (int frame = 0; frame < 5 && run.Running(); ++frame) {
    g_runState.commandCounter = 0;
    run.Update();
  }
}

bool Prepared(const CommonEvent& event) {
  for (const EventCommand& command : event.commands)
    if (command.code() == FAST_LOOP_END) return true;
  return false;
}

// The common events read again (by the test-play reload, and by the first
// frame after a load or a return to the title) run in their prepared form,
// and a ".common" file read before is read again: its events went with the
// old list.
TEST_F(InterpreterInGameTest, CommonEventsReadAgainRunPreparedAndReadTheirCommonFilesAgain) {
  constexpr int32_t counter = NORMAL_0 + 50;
  CommonEvent imported;
  imported.name = "Imported";
  EventScript count;
  SetVariable(count, counter, counter, 1, VariableFlags(0, CALC_ADD));
  imported.commands = count.Build();
  const std::vector<uint8_t> bytes = WriteCommonImportFile({imported}, true);
  folder().Write("extra.common", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(Run(5), 0);
  const size_t loaded = g_commonEvents.size();
  ASSERT_TRUE(Prepared(g_commonEvents.at(DEMO_TICKER_EVENT))) << "the start prepares the ticker's loop";

  CallCommonFile();
  EXPECT_EQ(g_variables.GetNumber(counter), 1);
  EXPECT_EQ(g_commonEvents.size(), loaded + 1);

  ReloadTestPlayData();
  EXPECT_EQ(g_commonEvents.size(), loaded) << "the file's event went with the old list";
  EXPECT_TRUE(Prepared(g_commonEvents.at(DEMO_TICKER_EVENT))) << "the reloaded list is prepared";
  CallCommonFile();
  EXPECT_EQ(g_variables.GetNumber(counter), 2) << "the file is read again after the test-play reload";

  g_runState.resetInProgress = 1;
  {
    Vizu_Scene scene;
    scene.RunOneFrame();
  }
  EXPECT_EQ(g_runState.resetInProgress, 0);
  EXPECT_EQ(g_commonEvents.size(), loaded);
  EXPECT_TRUE(Prepared(g_commonEvents.at(DEMO_TICKER_EVENT)));
  CallCommonFile();
  EXPECT_EQ(g_variables.GetNumber(counter), 3) << "the file is read again after the reset";
}

}  // namespace
