// The demo's notebook in a whole run with the game's seam: "Party" picked
// from the notebook reads each hero's name and level from the user database
// by the type's, the entry's and the items' names, and cuts the joined line
// to the window's width.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "demo_strings.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"

namespace {

using game_testing::DEMO_MENU_FRAME;
using game_testing::GameEventsRunTest;

constexpr int32_t STRING = 3'000'000;

class DemoStringsTest : public GameEventsRunTest {
 protected:
};

TEST_F(DemoStringsTest, ThePartyLineReadsTheHeroesByNameAndIsCutToTheWindow) {
  // The title menu's third row, then the notebook's first.
  std::string keys;
  for (int frame : {DEMO_MENU_FRAME, DEMO_MENU_FRAME + 2}) keys += std::to_string(frame) + " key press Down\n";
  for (int frame : {DEMO_MENU_FRAME + 4, DEMO_MENU_FRAME + 14}) keys += std::to_string(frame) + " key press Z\n";
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(keys, script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EQ(Run(DEMO_MENU_FRAME + 40), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;

  std::string whole = "Party:";
  for (size_t hero = 0; hero < std::size(DEMO_HERO_NAMES); ++hero)
    whole += std::string(" ") + DEMO_HERO_NAMES[hero] + " Lv" + std::to_string(DEMO_HERO_LEVELS[hero]) + " /";
  ASSERT_GT(whole.size(), static_cast<size_t>(DEMO_PARTY_LINE_COLUMNS)) << "the line is long enough to be cut";
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_PARTY_LINE_STRING), whole.substr(0, DEMO_PARTY_LINE_COLUMNS));
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_HERO_NAME_STRING), DEMO_HERO_NAMES[std::size(DEMO_HERO_NAMES) - 1]);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
}

}  // namespace
