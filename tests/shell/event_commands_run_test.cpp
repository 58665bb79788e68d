// The message, key-input, map and character commands in whole runs of the
// program on a small game built for each test (scene_game_fixture.h). Also:
// the fixture runs the demo's parallel common events as the program does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_variables.h"
#include "builder/game_writer.h"
#include "demo_town.h"
#include "demo_variables.h"
#include "game_run_fixture.h"
#include "interpreter/variable_store.h"
#include "map/move_routes.h"
#include "platform/backend/headless/input_script.h"
#include "scene_game_fixture.h"
#include "state/run_state.h"

namespace {

using game_testing::GameRunTest;
using namespace scene_game;

// The demo's parallel clock counts every frame of a run once the fixture
// has the program's event interpreter, and nothing without it (the cause
// of runs in which the demo's common events stood still).
class ClockRunTest : public GameRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClockRunTest, TheDemosParallelClockRunsWithTheProgramsInterpreter) {
  if (GetParam()) InstallProgramInterpreter();
  EXPECT_EQ(Run(150), 0);
  const int32_t counted = Value(DEMO_CLOCK_SECONDS_VARIABLE) * DEMO_FRAMES_PER_SECOND + Value(DEMO_CLOCK_FRAMES_VARIABLE);
  if (GetParam()) {
    EXPECT_GE(counted, 140);
    EXPECT_LE(counted, 150);
  } else {
    EXPECT_EQ(counted, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Interpreter, ClockRunTest, ::testing::Bool());

// An auto-start event that erased itself stays stopped once the erase is
// over (until the map is loaded again), also when nothing refreshes the
// map's pages in between.
TEST_F(EventCommandsRunTest, AnErasedAutoStartEventRunsOnce) {
  EventScript scene;
  SetVariable(scene, Normal(5), 1, 0, VariableFlags(1, PLUS));  // add 1
  scene.Wait(30);
  WriteScene(scene.Build());
  RunCleanly(100);
  EXPECT_EQ(Value(5), 1);
}

// An auto-start page whose list holds only the end record that closes every
// list has no command to run: it never starts, so the main interpreter does
// not spend the frame's command budget restarting it.
TEST_F(EventCommandsRunTest, AnAutoStartPageWithNoCommandNeverStarts) {
  EventScript scene;
  Mark(scene, 1);
  WriteScene(scene.Build(), {OnePageEvent(1, "Empty", 5, 3, "", TRIGGER_AUTO, EventScript().Build())});
  RunCleanly(10);
  EXPECT_EQ(Value(1), 1) << "the scene ran";
  const Vizu_Event* empty = MapEvent_(1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->startRequested, 0);
}

// --- A message with three choices: the chosen row's branch runs, and the
// run goes on after the branch; with no key the run stays on the message.
struct ChoiceCase {
  const char* keys;
  int32_t branch;  // normal variable 1 after the run: 0 none, 10/20/30 the row
};

class ChoiceRunTest : public EventCommandsRunTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceRunTest, TheChosenRowsBranchRuns) {
  EventScript scene;
  ShowMessage(scene, "Which one?");
  ShowChoices(scene, {"First", "Second", "Third"}, 2);  // cancel: the third row
  scene.Branch();
  for (int32_t row = 0; row < 3; ++row) {
    scene.Case(row + 2);
    Mark(scene, 1, (row + 1) * 10);
  }
  scene.BranchEnd();
  Mark(scene, 2);
  WriteScene(scene.Build());
  Keys(GetParam().keys);
  RunCleanly(120);
  EXPECT_EQ(Value(1), GetParam().branch);
  EXPECT_EQ(Value(2), GetParam().branch != 0 ? 1 : 0) << "the run goes on after the branch";
  EXPECT_EQ(g_runState.messageText.empty(), GetParam().branch != 0) << "the message closes with the choice";
}

INSTANTIATE_TEST_SUITE_P(Keys, ChoiceRunTest,
                         ::testing::Values(ChoiceCase{"", 0}, ChoiceCase{"60 key press Space\n", 10},
                                           ChoiceCase{"60 key press Down\n70 key press Space\n", 20},
                                           ChoiceCase{"60 key press Down\n70 key press Down\n80 key press Space\n", 30},
                                           ChoiceCase{"60 key press Escape\n", 30}));

// --- A forced route with wait: the run stands on the route until the
// walker has taken its last step.
struct RouteCase {
  int64_t frames;
  int32_t passed;  // normal variable 1: the command after the route ran
};

class RouteRunTest : public EventCommandsRunTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteRunTest, TheRunWaitsForTheRoutesEnd) {
  MoveRoute route;
  for (int k = 0; k < 4; ++k) route.commands.push_back({static_cast<uint8_t>(ROUTE_MOVE_DOWN), {}, ""});
  EventScript scene;
  ForcedRoute(scene, 1, route, true);
  Mark(scene, 1);
  WriteScene(scene.Build(), {OnePageEvent(1, "Walker", 5, 3, "Villager1.png", TRIGGER_ACTION_KEY, EventScript().Build())});
  RunCleanly(GetParam().frames);
  const Vizu_Event* walker = MapEvent_(1);
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(Value(1), GetParam().passed);
  // Four half-tile steps down from half tile 6.
  if (GetParam().passed) {
    EXPECT_EQ(walker->y, 10);
    EXPECT_FALSE(walker->forcedRouteActive);
  } else {
    EXPECT_LT(walker->realY, 10 * 64) << "still walking";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, RouteRunTest, ::testing::Values(RouteCase{12, 0}, RouteCase{90, 1}));

// --- A scroll with wait and back to the player: the run stands on each
// until the view is there.
struct ScrollCase {
  int64_t frames;
  int32_t scrolled, back;  // normal variables 1 and 2
};

class ScrollRunTest : public EventCommandsRunTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollRunTest, TheViewScrollsThreeTilesAndBackWithTheRunWaiting) {
  EventScript scene;
  ScrollView(scene, 3, 0, 4, true);
  Mark(scene, 1);
  scene.Wait(20);
  ScrollToPlayer(scene, 4, true);
  Mark(scene, 2);
  WriteScene(scene.Build());
  RunCleanly(GetParam().frames);
  EXPECT_EQ(Value(1), GetParam().scrolled);
  EXPECT_EQ(Value(2), GetParam().back);
  // The view centred on the player's tile 10: (10 x 32 + 16 - 320) x 4
  // quarter pixels; three tiles are 3 x 32 x 4 more.
  constexpr int32_t onPlayer = 64, scrolled = onPlayer + 384;
  if (!GetParam().scrolled) {
    EXPECT_GT(g_map.displayX, onPlayer) << "the view is on its way";
    EXPECT_LT(g_map.displayX, scrolled);
  } else {
    EXPECT_EQ(g_map.displayX, GetParam().back ? onPlayer : scrolled);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ScrollRunTest,
                         ::testing::Values(ScrollCase{6, 0, 0}, ScrollCase{25, 1, 0}, ScrollCase{90, 1, 1}));

// --- Key input with wait: the run holds until a key comes, then stores it.
struct KeyCase {
  const char* keys;
  bool passed;
};

class KeyWaitRunTest : public EventCommandsRunTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyWaitRunTest, AnyKeyEndsTheWait) {
  EventScript scene;
  scene.Wait(20);  // the wait for a key starts at frame 20
  WaitForAnyKey(scene, Normal(3));
  Mark(scene, 4);
  WriteScene(scene.Build());
  Keys(GetParam().keys);
  RunCleanly(80);
  EXPECT_EQ(Value(4), GetParam().passed ? 1 : 0);
  if (GetParam().passed)
    EXPECT_GT(Value(3), 0) << "the key's code was stored";
  else
    EXPECT_EQ(Value(3), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWaitRunTest,
                         ::testing::Values(KeyCase{"", false}, KeyCase{"40 key press A\n", true},
                                           // A key held since before the wait counts only once released and pressed again.
                                           KeyCase{"1 key down A\n", false},
                                           KeyCase{"1 key down A\n30 key up A\n50 key press B\n", true}));

// --- The crossing: a bridge laid over part of the water row, a follower
// inserted, and a transfer with a fade to the second map.
TEST_F(EventCommandsRunTest, TheBridgeIsLaidInTheLoadedMapsLayer) {
  EventScript scene;
  ChangeChips(scene, 1, 8, WATER_Y, 3, 1, CHIP_BRIDGE + 8);  // a literal basic chip counts from 8
  Mark(scene, 1);
  WriteScene(scene.Build());
  RunCleanly(10);
  ASSERT_EQ(Value(1), 1);
  const auto& layer = g_map.mapData.layers[0];
  for (int32_t x = 8; x <= 10; ++x) EXPECT_EQ(layer[static_cast<size_t>(x)][WATER_Y], CHIP_BRIDGE) << x;
  // The water on either side now ends at the bridge: its corner codes
  // changed from the run of water it was part of.
  EXPECT_EQ(layer[7][WATER_Y] / EMPTY_MAP_CELL, DEMO_RIVER_AUTOTILE);
  EXPECT_EQ(layer[11][WATER_Y] / EMPTY_MAP_CELL, DEMO_RIVER_AUTOTILE);
  EXPECT_NE(layer[7][WATER_Y], layer[6][WATER_Y]);
  EXPECT_NE(layer[11][WATER_Y], layer[12][WATER_Y]);
}

TEST_F(EventCommandsRunTest, TheFadedTransferTakesTheNewFollowerToTheSecondMap) {
  EventScript scene;
  InsertPartyMember(scene, 2, "Follower1.png");
  TransferPlayer(scene, SECOND_MAP, 5, 6, PLACE_FADE);
  Mark(scene, 1);
  WriteScene(scene.Build());
  RunCleanly(120);
  EXPECT_EQ(g_map.mapId, SECOND_MAP);
  EXPECT_EQ(g_player.x, 10);
  EXPECT_EQ(g_player.y, 12);
  EXPECT_EQ(g_runState.transferBusy, 0) << "the fade is over";
  EXPECT_EQ(g_player.followers[0].graphicName, "Follower1.png");
  EXPECT_EQ(g_player.followers[0].x, g_player.x) << "the follower came along";
}

}  // namespace
