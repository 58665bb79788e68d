// The demo's presentation in whole runs with the game's interpreter: the
// title comes up behind the frozen frame and is revealed by the fade while
// the tone brightens, the town's sign glints, and the bridge's event zooms
// the view in.
#include <gtest/gtest.h>

#include "data/event_command_codes.h"
#include "demo_presentation.h"
#include "demo_title.h"
#include "demo_title_effects.h"
#include "demo_town.h"
#include "game_run_fixture.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

using game_testing::GameEventsRunTest;
using Channels = std::array<int16_t, 3>;

// Each test plays the game for a fixed number of frames, then reads the global state that the run
// left behind.
class PresentationDemoTest : public GameEventsRunTest {
 protected:
  void TearDown() override {
    g_pictureList.Clear(true);
    GameEventsRunTest::TearDown();
  }
  // Returns the first event with this name, or null when none matches. The pointer refers into
  // g_mapEvents, so it is good only while that list stays unchanged.
  static Vizu_Event* TownEvent(const std::string& name) {
    for (Vizu_Event& event : g_mapEvents)
      if (event.eventData.name == name) return &event;
    return nullptr;
  }
};

TEST_F(PresentationDemoTest, TheTitleIsRevealedByTheFadeWhileTheToneBrightens) {
  EXPECT_EQ(Run(10), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_EQ(g_pictureList.pictures.size(), 5u) << "the title's pictures are up";
  EXPECT_EQ(g_runState.screenFrozen, 0) << "the fade has begun";
  EXPECT_EQ(g_runState.transferBusy, 1) << "and still runs";
  // The current tone and its target are held apart: the target is already neutral while the tone
  // is still on its way there.
  EXPECT_LT(g_system.tone[0], -80) << "the tone is still dark";
  EXPECT_EQ(g_system.toneTarget, (Channels{0, 0, 0}));
}

TEST_F(PresentationDemoTest, AfterTheFadeTheTitleStandsInNeutralTone) {
  // Ten frames past the length of the tone change, so the checks don't hang on its exact last
  // frame.
  EXPECT_EQ(Run(DEMO_TITLE_TONE_FRAMES + 10), 0);
  EXPECT_EQ(g_runState.transferBusy, 0) << "the fade is over";
  EXPECT_EQ(g_system.tone, (Channels{0, 0, 0})) << "the tone is neutral";
  EXPECT_EQ(g_pictureList.pictures.size(), 5u);
}

TEST_F(PresentationDemoTest, TheSignGlints) {
  EXPECT_EQ(Run(5), 0);
  const Vizu_Character* sign = FindMapEventCharacter(TOWN_SIGN);
  ASSERT_NE(sign, nullptr);
  // The three channels are packed in base 256, each raised by 100 first. A colour of (100, 50, 0)
  // would give 200 * 65536 + 150 * 256 + 100 = 13145700.
  EXPECT_EQ(sign->flashColor, (100 + DEMO_SIGN_GLINT_COLOUR[0]) * 65536 + (100 + DEMO_SIGN_GLINT_COLOUR[1]) * 256 +
                                  (100 + DEMO_SIGN_GLINT_COLOUR[2]));
  EXPECT_EQ(sign->flashTotal, DEMO_SIGN_GLINT_FRAMES);
  EXPECT_GT(sign->flashLeft, 0);
  EXPECT_LT(sign->flashLeft, DEMO_SIGN_GLINT_FRAMES) << "the flash fades";
}

TEST_F(PresentationDemoTest, TheBridgeZoomsInAndBackOut) {
  EXPECT_EQ(Run(2), 0);
  const Vizu_Event* bridge = TownEvent(DEMO_BRIDGE_VIEW_NAME);
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->x, 40);  // half tiles: the bridge at tile (20, 23)
  EXPECT_EQ(bridge->y, 46);
  // The bridge's page run as the touch starts it.
  Vizu_Interpreter run;
  // Run has returned, so this local interpreter is stepped by hand. The commands must be in place
  // before UseOwnCommands selects them.
  run.Reset(false);
  run.ownCommands = bridge->eventData.pages.at(0).commands;
  run.UseOwnCommands();
  run.eventId = bridge->id;
  run.mapNumber = g_map.mapId;
  run.line = 0;
  // The counter lives in the shared run state. Zeroing it before every Update keeps earlier
  // commands from counting towards this step.
  g_runState.commandCounter = 0;
  run.Update();
  EXPECT_EQ(g_map.zoomTarget, DEMO_BRIDGE_ZOOM_PERCENT);
  EXPECT_EQ(g_map.zoomFrames, DEMO_BRIDGE_ZOOM_FRAMES);
  // The bound is inclusive: lengths of 30 and 60 would give 91 updates, one more than their sum.
  for (int frame = 0; frame <= DEMO_BRIDGE_ZOOM_FRAMES + DEMO_BRIDGE_ZOOM_HOLD; ++frame) {
    g_runState.commandCounter = 0;
    run.Update();
  }
  EXPECT_EQ(g_map.zoomTarget, 100) << "back out after the hold";
}

}  // namespace
