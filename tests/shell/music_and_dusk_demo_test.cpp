// The demo's title music and dusk in a whole run with the game's seam: the
// title's BGM started by its database number, the jingle entered by its
// file name and loaded, and the town's tone moving to dusk once, a while
// after "New game" and never while the title waits.
#include <gtest/gtest.h>

#include "data/database.h"
#include "demo_start_keys.h"
#include "demo_music_and_dusk.h"
#include "game_run_fixture.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/game_folders.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

using game_testing::DEMO_MENU_FRAME;
using game_testing::DemoAt;
using game_testing::GameEventsRunTest;

constexpr int32_t SE_TYPE = 3;
using Channels = std::array<int16_t, 3>;

class MusicAndDuskDemoTest : public GameEventsRunTest {
 protected:
  static Channels Dusk() {
    return {static_cast<int16_t>(DEMO_DUSK_TONE[0]), static_cast<int16_t>(DEMO_DUSK_TONE[1]),
            static_cast<int16_t>(DEMO_DUSK_TONE[2])};
  }
};

TEST_F(MusicAndDuskDemoTest, TheTitlePlaysItsMusicAndJingle) {
  // A few frames in: the jingle (half a second) still sounds, so its
  // file is still loaded.
  EXPECT_EQ(Run(10), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_system.currentBgmId, DEMO_TITLE_BGM);
  EXPECT_GT(g_soundManager.bgmHandle, 0) << "the meadow tune is loaded and plays";
  const int32_t jingleEntry = g_runState.soundIdLimits[SOUND_KIND_SE];
  EXPECT_EQ(g_systemDb.GetString(SE_TYPE, jingleEntry, 0), DEMO_TITLE_JINGLE_FILE)
      << "the jingle took the first spare sound-effect entry";
  const auto cached = g_soundCaches[1].find(g_dataFolder + DEMO_TITLE_JINGLE_FILE);
  ASSERT_NE(cached, g_soundCaches[1].end());
  EXPECT_GT(cached->second, 0) << "the jingle's file loaded";
  EXPECT_EQ(g_system.toneTarget, (Channels{0, 0, 0})) << "no dusk yet";
}

TEST_F(MusicAndDuskDemoTest, TheTownTurnsToDuskOnceAfterANewGame) {
  StartNewGame();
  EXPECT_EQ(Run(DemoAt(DEMO_DUSK_DELAY + DEMO_DUSK_FRAMES + 30)), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_system.toneTarget, Dusk());
  EXPECT_EQ(g_system.tone, Dusk()) << "the tone arrived";
  EXPECT_EQ(g_variables.GetNumber(DemoNormal(DEMO_DAY_VARIABLE)), DEMO_DAY_DUSK) << "the dusk does not fall again";
}

TEST_F(MusicAndDuskDemoTest, TheDayBeginsInFullLightAndNoDuskFallsWhileTheTitleWaits) {
  // Left at the title for longer than the dusk's delay: the town a player
  // then enters is not dimmed already.
  EXPECT_EQ(Run(DEMO_DUSK_DELAY + DEMO_DUSK_FRAMES + 30), 0);
  EXPECT_EQ(g_system.toneTarget, (Channels{0, 0, 0}));
  EXPECT_EQ(g_variables.GetNumber(DemoNormal(DEMO_DAY_VARIABLE)), DEMO_DAY_TITLE);
}

TEST_F(MusicAndDuskDemoTest, TheTownIsStillInDaylightJustBeforeTheDusk) {
  // The day begins as "New game" is picked.
  StartNewGame();
  EXPECT_EQ(Run(DEMO_MENU_FRAME + DEMO_DUSK_DELAY - 30), 0);
  EXPECT_EQ(g_system.tone, (Channels{0, 0, 0}));
  EXPECT_EQ(g_variables.GetNumber(DemoNormal(DEMO_DAY_VARIABLE)), DEMO_DAY_BEGUN);
}

}  // namespace
