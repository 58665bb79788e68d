// The variable store in a whole run of the demo with the game's interpreter
// seam: the restart point builds the store from the loaded system database
// and sets the window values to their defaults.
#include <gtest/gtest.h>

#include "game_run_fixture.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/system_state.h"

namespace {

using game_testing::GameRunTest;

TEST_F(GameRunTest, TheDemoStartsWithItsVariablesAndDefaultWindowValues) {
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  InstallGameInterpreter();
  EXPECT_EQ(Run(1), 0);
  RemoveGameInterpreter();
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(g_variables.variableSets.size(), 10u);
  EXPECT_EQ(g_variables.variableSets[0].size(), static_cast<size_t>(DEMO_NORMAL_VARIABLES));
  EXPECT_EQ(g_variables.variableSets[1].size(), static_cast<size_t>(DEMO_RESERVE_VARIABLES));
  EXPECT_TRUE(g_variables.variableSets[2].empty());
  EXPECT_EQ(g_variables.commonSelfNumbers.size(), g_commonEvents.size());
  EXPECT_GT(g_commonEvents.size(), static_cast<size_t>(DEMO_TICKER_EVENT));
  EXPECT_EQ(g_variables.systemState, &g_system);
  for (const auto& [n, value] : {std::pair{1, 16}, {2, 304}, {3, 320}, {4, 170}})
    EXPECT_EQ(g_variables.GetNumber(9000000 + n), value) << "system value " << n;
}

}  // namespace
