// The place, move-route and scroll commands over the recording map
// services: what each asks of the map and what it writes into the run
// state, the interpreter and the system state.
#include <gtest/gtest.h>

#include "data/basic_settings.h"
#include "data/database.h"
#include "builder/event_script_map.h"
#include "interpreter_fixture.h"
#include "recording_services.h"
#include "runtime/random_generator.h"
#include "state/system_state.h"

namespace interpreter_testing {
namespace {

// Builds short event scripts, runs them for map event 4 and compares the recorded map calls and
// the shared globals with expected values. A script goes through Run and Step, often by way of
// RunFor4 or Place, and its command either leaves a pending transfer in g_runState or calls the
// map services, which services_ notes down in order. A pending transfer has to be cleared by hand
// before the next player transfer, or that one waits on its line. The last test swaps in the
// default services and drives the event and the map itself.
constexpr int32_t REGISTERED = -10001;
constexpr int32_t RANDOM_0_TO_999 = 8'000'999;

// The map is 30 by 20 tiles of 32 pixels and the screen shows 20 by 15 of them, so the view has 10
// tiles of room across and 5 down.
class MapCommandsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    g_map.mapId = 3;
    g_map.mapData.header.width = 30;
    g_map.mapData.header.height = 20;
    g_tileSize = 32;
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    g_editorVersion = 330;
    // The order matters: tests reach event 4 as g_mapEvents[0] and event 9 as g_mapEvents[1].
    AddMapEvent(4);
    AddMapEvent(9);
  }
  void TearDown() override {
    g_system.routeRunsAtOnce = 0;
    g_system.scrollLocked = 0;
    InterpreterTest::TearDown();
  }
  // Runs `script` for map event 4 for one frame.
  Vizu_Interpreter& RunFor4(const EventScript& script) {
    Vizu_Interpreter& run = Run(script.Build(), 4);
    Step(run);
    return run;
  }
  // The wait behind the command gives the run a place to stop: a finished move leaves line at 2, a
  // transfer leaves it at 1 and a transfer held back at 0.
  Vizu_Interpreter& Place(std::vector<int32_t> arguments) {
    EventScript script;
    script.Command(CMD_MOVE_PLACE, std::move(arguments)).Wait(5);
    return RunFor4(script);
  }

  RecordedServices services_;
};

// The meanings of -1 and -2 swap with the way the target is given: as literals they are the player
// and this event, read from a variable they are this event and the player. A transfer stores the
// tiles 5 and 6 doubled, as 10 and 12; a move passes them on unchanged with unit 0.
TEST_F(MapCommandsTest, PlaceTargetsAsATable) {
  struct Case {
    const char* name;
    int32_t target;  // argument 1
    int32_t variable;  // normal variable 0
    bool transfer;
    // -99 marks a row in which nothing may be moved.
    int32_t movedId;  // the character moved when not a transfer
    int32_t map;
  };
  const Case cases[] = {
      {"literal -1: the player to argument 4's map", -1, 0, true, 0, 7},
      {"a variable -2: the player on the current map", NORMAL, -2, true, 0, 3},
      {"literal -2: this event", -2, 0, false, 4, 0},
      {"a variable -1: this event", NORMAL, -1, false, 4, 0},
      {"a variable naming event 9", NORMAL, 9, false, 9, 0},
      {"a variable -1000: nothing", NORMAL, -1000, false, -99, 0},
      {"event 12 does not exist: nothing", 12, 0, false, -99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second player row would find the first transfer still pending and stay on
    // its line.
    g_runState.transferPending = 0;
    g_runState.transferMap = 0;
    services_.mapCalls.clear();
    g_variables.SetNumber(NORMAL, c.variable);
    Place({c.target, 5, 6, 7});
    EXPECT_EQ(g_runState.transferPending, c.transfer ? 1 : 0);
    if (c.transfer) {
      EXPECT_EQ(g_runState.transferMap, c.map);
      EXPECT_EQ(g_runState.transferX, 10);
      EXPECT_EQ(g_runState.transferY, 12);
      EXPECT_TRUE(services_.mapCalls.empty());
    } else if (c.movedId != -99) {
      ASSERT_EQ(services_.mapCalls.size(), 1u);
      EXPECT_EQ(services_.mapCalls[0].operation, "MoveTo");
      EXPECT_EQ(services_.mapCalls[0].characterId, c.movedId);
      EXPECT_EQ(services_.mapCalls[0].values, (std::vector<int32_t>{5, 6, 0}));
    } else {
      EXPECT_TRUE(services_.mapCalls.empty());
    }
  }
}

// Bit 0 of argument 5 gives X and Y both in half tiles, to the player's
// transfer and to a character's move alike; bits 4 to 7 are the transition.
TEST_F(MapCommandsTest, HalfTilesAndTransitionsFromArgument5) {
  struct Case {
    const char* name;
    std::vector<int32_t> arguments;
    std::vector<int32_t> placed;  // the transfer's X and Y, or the move's X, Y and unit
    int32_t busy;                 // a transition started
  };
  // 0x11 splits into bit 0, half tiles, and 1 in bits 4 to 7, the transition kind. With bit 0
  // clear the player's 7 and 3 become 14 and 6, while a move keeps them and reports the unit as 0.
  const Case cases[] = {
      {"the player, bit 0: half tiles", {-1, 7, 3, -1, 1}, {7, 3}, 0},
      {"the player, bit 0 beside transition kind 1", {-1, 7, 3, -1, 0x11}, {7, 3}, 1},
      {"the player, bit 0 clear: tiles", {-1, 7, 3, -1, 0}, {14, 6}, 0},
      {"the player, no argument 5: tiles", {-1, 7, 3, -1}, {14, 6}, 0},
      {"this event, bit 0: half tiles", {-2, 7, 3, -1, 1}, {7, 3, 1}, 0},
      {"this event, bit 0 beside transition kind 1", {-2, 7, 3, -1, 0x11}, {7, 3, 1}, 1},
      {"this event, bit 0 clear: tiles", {-2, 7, 3, -1, 0}, {7, 3, 0}, 0},
      {"this event, no argument 5: tiles", {-2, 7, 3, -1}, {7, 3, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_runState.transferPending = 0;
    g_runState.transferBusy = 0;
    services_.mapCalls.clear();
    Place(c.arguments);
    if (c.arguments[0] == -1) {
      EXPECT_EQ((std::vector<int32_t>{g_runState.transferX, g_runState.transferY}), c.placed);
      EXPECT_EQ(g_runState.transferMap, 3);
    } else {
      ASSERT_EQ(services_.Calls("MoveTo").size(), 1u);
      EXPECT_EQ(services_.Calls("MoveTo")[0].values, c.placed);
    }
    EXPECT_EQ(g_runState.transferBusy, c.busy) << "transition kind 0 or none: none";
  }
}

TEST_F(MapCommandsTest, TransfersWaitForTheEarlierOneAndMovesDoNot) {
  g_runState.transferPending = 1;
  g_runState.transferMap = 3;  // a transfer within the map holds no interpreter
  Vizu_Interpreter& run = Place({-1, 1, 1, 2});
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(run.line, 0) << "the same line runs again";
    Step(run);
  }
  Vizu_Interpreter& mover = Place({-2, 1, 1, 2});
  EXPECT_EQ(mover.line, 2) << "the move is done and the wait after it reached";
  EXPECT_EQ(services_.Calls("MoveTo").size(), 1u);
  g_runState.transferPending = 0;
  Step(run);
  EXPECT_EQ(run.line, 1);
  EXPECT_EQ(g_runState.transferMap, 2);
  EXPECT_EQ(run.waitFrames, 1 - g_frameMultiplier) << "the frame carries the transfer out";
}

// Argument 2 picks entry 2 of type 7, whose numbers are map, X and Y. Variable addresses among
// them are read, giving map 12 and Y 9, while X is the literal 4. X and Y are then doubled to half
// tiles, 8 and 18.
TEST_F(MapCommandsTest, RegisteredPositionsAreVariableAddressesInTheSystemDatabase) {
  DbTypeData& positions = g_systemDb.types[7];
  positions.itemIds = {1000, 1001, 1002};
  positions.entries.resize(3);
  positions.entries[2].intValues = {NORMAL, 4, NORMAL + 1};
  g_variables.SetNumber(NORMAL, 12);
  g_variables.SetNumber(NORMAL + 1, 9);
  Place({REGISTERED, 2, 0, 0});
  EXPECT_EQ(g_runState.transferMap, 12);
  EXPECT_EQ(g_runState.transferX, 8);
  EXPECT_EQ(g_runState.transferY, 18);
}

TEST_F(MapCommandsTest, ATransitionStartsOnlyWithNoWindowOpen) {
  Place({-1, 1, 1, 2, 0x20});
  EXPECT_EQ(g_runState.captureRequest, 1);
  EXPECT_EQ(g_runState.transferBusy, 1);
  EXPECT_EQ(g_runState.transitionFramesDrawn, g_runState.transitionFramesSetting);
  EXPECT_EQ(g_runState.transitionMode, g_runState.transitionEnabled);

  ResetRunState();
  g_runState.sceneNumber = SCENE_GAME;
  g_runState.windowOpen = 1;
  Place({-1, 1, 1, 2, 0x10});
  EXPECT_EQ(g_runState.transferPending, 1);
  EXPECT_EQ(g_runState.transferBusy, 0) << "a window is open: no transition";
}

// Doubling must not wrap: 999,999 gives 1,999,998, but INT32_MAX stays INT32_MAX instead of
// turning into -2. The scroll's factor of 128 per tile, 32 pixels of 4 quarters, stops at the same
// limits.
TEST_F(MapCommandsTest, HugeOperandsSaturate) {
  Place({-1, 999'999, -999'999, 2});
  EXPECT_EQ(g_runState.transferX, 1'999'998);
  g_runState.transferPending = 0;
  g_variables.SetNumber(NORMAL, INT32_MAX);
  g_variables.SetNumber(NORMAL + 1, INT32_MIN);
  Place({-1, NORMAL, NORMAL + 1, 2});
  EXPECT_EQ(g_runState.transferX, INT32_MAX);
  EXPECT_EQ(g_runState.transferY, INT32_MIN);
  g_runState.transferPending = 0;
  EventScript scroll;
  scroll.Command(CMD_SCROLL_SCREEN, {0, NORMAL, NORMAL + 1});
  RunFor4(scroll);
  EXPECT_EQ(services_.Calls("StartScroll").back().values, (std::vector<int32_t>{INT32_MAX, INT32_MIN, 0}));
}

// The seed is rewound after two trial draws, so the command draws the same pair. The first number
// must land in Y and the second in X, for the move and the scroll alike.
TEST_F(MapCommandsTest, OperandsAreReadYBeforeX) {
  g_randomState = 4242;
  const uint32_t kept = g_randomState;
  const int32_t first = NextRandom(RANDOM_NEXT) % 1000;
  const int32_t second = NextRandom(RANDOM_NEXT) % 1000;
  ASSERT_NE(first, second);
  g_randomState = kept;
  Place({-2, RANDOM_0_TO_999, RANDOM_0_TO_999, 0});
  EXPECT_EQ(services_.Calls("MoveTo").at(0).values, (std::vector<int32_t>{second, first, 0}));

  g_randomState = kept;
  EventScript scroll;
  scroll.Command(CMD_SCROLL_SCREEN, {0x200, RANDOM_0_TO_999, RANDOM_0_TO_999});
  RunFor4(scroll);
  EXPECT_EQ(services_.Calls("StartScroll").at(0).values, (std::vector<int32_t>{second * 4, first * 4, 0}));
}

// Event 4's run forces the route on event 9. Operand 1,100,005 is rewritten for the target as
// 1,000,000 + 9 * 10 + 5 = 1,000,095; the address 2,000,001 and the literal 5 stay as they are.
TEST_F(MapCommandsTest, MoveRouteRefreshesEventsAndRunsTheRoute) {
  MoveRoute route;
  route.settings[ROUTE_OPTIONS] = 0x04;  // the run waits for the route
  route.commands.push_back({3, {1'100'005, 2'000'001, 5}, ""});
  EventScript script;
  script.Command(CMD_MOVE_ROUTE, {9});
  std::vector<EventCommand> list = script.Wait(1).Build();
  list[0].route.push_back(route);
  Vizu_Event& target = g_mapEvents[1];
  target.moveRoute.commands.push_back({1, {}, ""});
  target.routeIndex = 3;
  Vizu_Interpreter& run = Run(list, 4);
  Step(run);

  std::vector<std::string> order;
  for (const MapCall& call : services_.mapCalls) order.push_back(call.operation);
  EXPECT_EQ(order, (std::vector<std::string>{"Refresh", "PrepareMoveRoute", "RunMoveRoute"}));
  EXPECT_EQ(services_.mapCalls[0].values, std::vector<int32_t>{1});
  EXPECT_EQ(run.waitCharacter, 9);
  EXPECT_EQ(target.forcedRouteActive, 1);
  EXPECT_EQ(target.routeIndex, 0);
  ASSERT_EQ(target.savedRoute.commands.size(), 1u) << "the page's route is put aside";
  EXPECT_EQ(target.savedRouteIndex, 3);
  ASSERT_EQ(target.moveRoute.commands.size(), 1u);
  EXPECT_EQ(target.moveRoute.commands[0].arguments, (std::vector<int32_t>{1'000'095, 2'000'001, 5}))
      << "this event's self variable becomes the target's";
  Step(run, 2);
  EXPECT_EQ(run.line, 1) << "the run waits while the forced route lasts";
}

// Here -2 is the player and -1 this event, the reverse of a literal in the place command. The
// player already has a saved route, code 2, which the new forced route must not overwrite, or the
// route to return to is lost.
TEST_F(MapCommandsTest, MoveRouteKeepsASavedRouteAndRunsTwiceWithValue50) {
  g_system.routeRunsAtOnce = 1;
  g_player.savedRoute.commands.push_back({2, {}, ""});
  EventScript script;
  script.Command(CMD_MOVE_ROUTE, {-2});
  std::vector<EventCommand> list = script.Build();
  list[0].route.push_back(MoveRoute());
  RunFor4(EventScript());
  Vizu_Interpreter& run = Run(list, 4);
  Step(run);
  EXPECT_EQ(services_.Calls("Refresh").size(), 0u) << "only map events choose a page again";
  EXPECT_EQ(services_.Calls("RunMoveRoute").size(), 2u);
  ASSERT_EQ(g_player.savedRoute.commands.size(), 1u);
  EXPECT_EQ(g_player.savedRoute.commands[0].code, 2);
  EXPECT_EQ(run.waitCharacter, NO_WAIT_CHARACTER);
}

// Version 229 copies the address NORMAL untouched, while 300 puts the variable's value at that
// moment, 77, in its place.
TEST_F(MapCommandsTest, OldDataCopiesTheRouteAsStored) {
  g_editorVersion = 229;
  g_variables.SetNumber(NORMAL, 77);
  MoveRoute route;
  route.commands.push_back({3, {NORMAL}, ""});
  EventScript script;
  script.Command(CMD_MOVE_ROUTE, {-1});
  std::vector<EventCommand> list = script.Build();
  list[0].route.push_back(route);
  Vizu_Interpreter& run = Run(list, 4);
  Step(run);
  EXPECT_EQ(g_mapEvents[0].moveRoute.commands.at(0).arguments, std::vector<int32_t>{NORMAL});
  g_editorVersion = 300;
  g_mapEvents[0].forcedRouteActive = 0;
  Vizu_Interpreter& again = Run(list, 4);
  Step(again);
  EXPECT_EQ(g_mapEvents[0].moveRoute.commands.at(0).arguments, std::vector<int32_t>{77})
      << "before version 325 every operand is read at once";
}

// Distances reach the map in quarter pixels: 3 tiles are 3 * 32 * 4 = 384, while 3 pixels are 12.
// Neither scroll waits, so both and the lock run in one frame.
TEST_F(MapCommandsTest, ScrollByTilesPixelsAndBackToThePlayer) {
  EventScript script;
  ScrollView(script, 3, -1, 3, false);
  ScrollView(script, 3, 0, 0, false, true);
  LockView(script, true);
  RunFor4(script);
  auto scrolls = services_.Calls("StartScroll");
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(scrolls[0].values, (std::vector<int32_t>{384, -128, 3}));
  EXPECT_EQ(scrolls[1].values, (std::vector<int32_t>{12, 0, 0}));
  EXPECT_EQ(g_system.scrollLocked, 1);

  EventScript unlock;
  LockView(unlock, false);
  RunFor4(unlock);
  EXPECT_EQ(g_system.scrollLocked, 0);
}

// The target view centres the player and is then held within the map unless the map loops. Player
// positions are half tiles of 64 quarter pixels: X 20 gives (20 + 1) * 64 - 1280 = 64, 1280 being
// half the screen width. X 58 gives 2496, beyond the 1280 a 30-tile map allows, so 1280 is used;
// the looping map keeps 2496. The scroll asked for is the target less the current display
// position, as in 0 - 100 = -100.
TEST_F(MapCommandsTest, BackToThePlayerClampsToTheMap) {
  struct Case {
    int32_t width, height, playerX, playerY;
    uint8_t loopX;
    int32_t originX, originY;
    int32_t dx, dy;
  };
  const Case cases[] = {
      // narrower than 20 tiles and not looping: target X 0
      {15, 20, 10, 10, 0, 100, 0, -100, 0},
      // target (2 * ((20 + 1) * 32 - 640)) = 64 quarter pixels, inside the map
      {30, 20, 20, 16, 0, 0, 0, 64, 2 * (17 * 32 - 480)},
      // past the right end: (30 - 20) * 32 * 4 = 1280
      {30, 20, 58, 0, 0, 0, 0, 1280, 0},
      // a looping map is not clamped
      {15, 20, 58, 0, 1, 0, 0, 2 * (59 * 32 - 640), 0},
  };
  for (const Case& c : cases) {
    services_.mapCalls.clear();
    g_map.mapData.header.width = c.width;
    g_map.mapData.header.height = c.height;
    g_map.loopX = c.loopX;
    g_map.displayX = c.originX;
    g_map.displayY = c.originY;
    g_player.x = c.playerX;
    g_player.y = c.playerY;
    g_map.scrollRestX = 1;  // the map's scroll is under way
    EventScript script;
    script.Command(CMD_SCROLL_SCREEN, {0x101});
    Vizu_Interpreter& run = RunFor4(script);
    ASSERT_EQ(services_.Calls("StartScroll").size(), 1u);
    EXPECT_EQ(services_.Calls("StartScroll")[0].values, (std::vector<int32_t>{c.dx, c.dy, 0})) << c.playerX;
    EXPECT_TRUE(run.waitScroll) << "bit 8 waits";
  }
  g_map.scrollRestX = 0;
}

TEST_F(MapCommandsTest, TheDefaultServicesRunTheRouteAndScrollTheMapByItsUpdate) {
  InstallMapServices(nullptr);
  MoveRoute route;
  route.settings[ROUTE_OPTIONS] = 0x04;
  route.commands.push_back({9, {}, ""});  // face left
  EventScript script;
  ForcedRoute(script, -1, route, true);
  ScrollView(script, 2, 1, 0, true);
  std::vector<EventCommand> list = script.Wait(5).Build();
  Vizu_Interpreter& run = Run(list, 4);
  Step(run, 2);
  EXPECT_EQ(g_mapEvents[0].direction, 4) << "the route's first command runs with the command";
  EXPECT_EQ(g_mapEvents[0].forcedRouteActive, 1);
  EXPECT_EQ(run.line, 1) << "the command waits for the route";
  g_mapEvents[0].UpdateMovement();
  EXPECT_EQ(g_mapEvents[0].forcedRouteActive, 0) << "the event's motion ends its route";
  Step(run, 2);
  EXPECT_EQ(run.line, 2) << "the scroll's wait holds while distance is left";
  EXPECT_GT(g_map.scrollRestX, 0);
  // The limit of 600 updates keeps an unending scroll from hanging the test; the check below fails
  // instead.
  for (int frame = 0; frame < 600 && (g_map.scrollRestX > 0 || g_map.scrollRestY > 0); ++frame) g_map.Update();
  EXPECT_EQ(g_map.scrollRestX, 0);
  EXPECT_EQ(g_map.displayX, 256) << "two tiles of 32 pixels, in quarter pixels";
  Step(run, 1);
  EXPECT_EQ(run.line, 3) << "the wait after the scroll runs";
}

}  // namespace
}  // namespace interpreter_testing
