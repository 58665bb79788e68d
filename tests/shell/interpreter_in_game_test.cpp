// The event interpreter in whole runs with the game's seam: the demo's
// opening, set-up and ticker, and a runaway parallel common event stopped by
// the command budget while the others go on.
#include <gtest/gtest.h>

#include <string>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "data/event_command_codes.h"
#include "game_run_fixture.h"
#include "picture/pictures.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"

namespace {

using game_testing::GameRunTest;

constexpr int32_t NORMAL_0 = 2'000'000;
constexpr int32_t COMMON_SELF = 15'000'000;

class InterpreterInGameTest : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    ResetInterpreterGlobals();
    InstallDatabaseSeam(MakeGameDatabaseSeam());
    InstallGameInterpreter();
  }
  void TearDown() override {
    RemoveGameInterpreter();
    ResetInterpreterGlobals();
    GameRunTest::TearDown();
  }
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

}  // namespace
