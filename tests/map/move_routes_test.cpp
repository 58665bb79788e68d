// Move routes: how far a frame's run goes (settings, turns, steps, blocked
// steps, the end of the list, forced routes), what each command does, the
// operand rules of both runners and the checks when a route is installed.
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "data/condition_compare.h"
#include "map/move_routes.h"
#include "player_fixture.h"

namespace map_testing {
namespace {

// The code is a plain number so that a test can also give codes without a name. Arguments default
// to none, which lets a command be written as its code alone.
struct Command {
  int32_t code;
  std::vector<int32_t> arguments = {};
};

MoveRoute Route(const std::vector<Command>& commands, uint8_t flags = 0) {
  MoveRoute route;
  route.settings[ROUTE_OPTIONS] = flags;
  // The code is cut to one byte, so only 0 to 255 arrive unchanged.
  for (const Command& c : commands) route.commands.push_back({static_cast<uint8_t>(c.code), c.arguments, ""});
  return route;
}

class MoveRoutesTest : public PlayerTest {
 protected:
  // A solid map event at (10, 10) running `route` as its page route.
  Vizu_Event& Walker(const MoveRoute& route, int32_t id = 7) {
    // The returned reference points into the map's event list and holds only until that list is
    // cleared or grows. Tests that need several walkers therefore clear the list and fetch a new
    // one each time.
    Vizu_Event& e = AddEvent(id, 10, 10);
    e.moveRoute = route;
    e.routeIndex = 0;
    return e;
  }
  static Vizu_Event& Event() { return g_map.events.back(); }
};

TEST_F(MoveRoutesTest, SettingsRunOnAndAStepEndsTheFrame) {
  Vizu_Event& e = Walker(Route({{ROUTE_SET_SPEED, {5}}, {ROUTE_WALK_ANIME_OFF}, {ROUTE_DRAW_ON_TOP_ON},
                                {ROUTE_MOVE_RIGHT}, {ROUTE_MOVE_RIGHT}}));
  // One call runs the three settings and the first step, which leaves the index at 4. The second
  // step has to wait until the first has been walked.
  e.RunMoveRoute();
  EXPECT_EQ(e.speed, 5);
  EXPECT_EQ(e.walkAnime, 0);
  EXPECT_EQ(e.drawOnTop, 1);
  EXPECT_EQ(e.x, 11) << "the step starts in the same frame";
  EXPECT_EQ(e.routeIndex, 4);
  e.RunMoveRoute();
  EXPECT_EQ(e.x, 11) << "nothing while the step is under way";
}

TEST_F(MoveRoutesTest, ABlockedStepIsTriedAgainOrSkipped) {
  // Cells are half tiles, so the walker at (10, 10) stands on tile (5, 5), and a step to cell 11
  // would reach into tile 6, where the wall is.
  Wall(6, 5);
  for (uint8_t flags : {uint8_t{0}, ROUTE_SKIPS_BLOCKED_STEPS}) {
    g_map.events.clear();
    Vizu_Event& e = Walker(Route({{ROUTE_MOVE_RIGHT}, {ROUTE_FACE_UP}}, flags));
    e.RunMoveRoute();
    // The second call tells the two modes apart: without the flag it meets the same step again,
    // with the flag it has moved on to the turn.
    e.RunMoveRoute();
    EXPECT_EQ(e.x, 10);
    if (flags == 0) {
      EXPECT_EQ(e.routeIndex, 0) << "tried again every frame";
      EXPECT_EQ(e.direction, 6) << "turned toward the wall";
    } else {
      EXPECT_EQ(e.routeIndex, 2) << "skipped, then the turn ran next frame";
      EXPECT_EQ(e.direction, 8);
    }
  }
}

TEST_F(MoveRoutesTest, ATurnEndsTheFrameAndAFixedFacingStays) {
  Vizu_Event& e = Walker(Route({{ROUTE_FACE_LEFT}, {ROUTE_FACE_UP}}));
  e.directionFix = 1;
  // A turn refused by the fixed facing leaves the stop count at 50, while the turn that takes
  // effect further down sets it to 0.
  e.stopCount = 50;
  e.RunMoveRoute();
  EXPECT_EQ(e.direction, 2);
  EXPECT_EQ(e.routeIndex, 1) << "the route advances";
  EXPECT_EQ(e.stopCount, 50);
  e.directionFix = 0;
  e.RunMoveRoute();
  EXPECT_EQ(e.direction, 8);
  EXPECT_EQ(e.stopCount, 0);
}

TEST_F(MoveRoutesTest, ARepeatingRouteOfSettingsRestartsOncePerFrame) {
  // No command here ends the frame, so reaching the end of the list has to. Otherwise a repeating
  // route of settings would go round without end inside one call.
  Vizu_Event& e = Walker(Route({{ROUTE_STEP_ANIME_ON}, {ROUTE_SET_HEIGHT, {0}}}, ROUTE_REPEATS));
  e.RunMoveRoute();
  EXPECT_EQ(e.routeIndex, 0);
  EXPECT_EQ(e.stepAnime, 1);
  e.stopCount = 9;
  e.RunMoveRoute();
  EXPECT_EQ(e.routeIndex, 0);
  EXPECT_EQ(e.stopCount, 9) << "a repeating route keeps the stop count";
}

TEST_F(MoveRoutesTest, AForcedRouteReturnsToThePageRouteWhereItLeftOff) {
  Vizu_Event& e = Walker(Route({{ROUTE_MOVE_DOWN}, {ROUTE_MOVE_DOWN}, {ROUTE_MOVE_DOWN}}));
  e.routeIndex = 1;
  // The state of a forced route is set up by hand: the page route and its index are put aside
  // first, then replaced, and the flag tells the runner to bring them back at the end of the list.
  e.savedRoute = e.moveRoute;
  e.savedRouteIndex = e.routeIndex;
  e.moveRoute = Route({{ROUTE_FACE_LEFT}});
  e.routeIndex = 0;
  e.forcedRouteActive = 1;
  e.stopCount = 30;
  e.RunMoveRoute();
  EXPECT_EQ(e.direction, 4);
  // This call finds the forced list at its end and only restores the page route. The step at index
  // 1 waits for the following call.
  e.RunMoveRoute();
  EXPECT_EQ(e.forcedRouteActive, 0);
  EXPECT_EQ(e.moveRoute.commands.size(), 3u);
  EXPECT_EQ(e.routeIndex, 1);
  EXPECT_TRUE(e.savedRoute.commands.empty());
  EXPECT_EQ(e.stopCount, 0);
  e.RunMoveRoute();
  EXPECT_EQ(e.y, 11) << "the page route goes on";
  EXPECT_EQ(e.routeIndex, 2);
}

TEST_F(MoveRoutesTest, RouteRunsAtOnceSkipsTheMovingTestOfTheCharacterRunner) {
  for (int32_t atOnce : {0, 1}) {
    g_map.events.clear();
    g_system.routeRunsAtOnce = atOnce;
    Vizu_Event& e = Walker(Route({{ROUTE_FACE_UP}}));
    // A drawn position that differs from the cell is what counts as moving, so the shift alone
    // puts the event under way.
    e.realX += 8;  // moving
    e.RunMoveRoute();
    EXPECT_EQ(e.direction, 2) << "the event runner always waits";
    // The cast picks the character's own runner instead of the event's. Only that one looks at
    // routeRunsAtOnce.
    static_cast<Vizu_Character&>(e).RunMoveRoute();
    EXPECT_EQ(e.direction, atOnce ? 8 : 2) << atOnce;
  }
}

TEST_F(MoveRoutesTest, StepsTowardTheOwnTileAdvanceAtOnce) {
  // The operands name variables: 100 gives tile (5, 5), which is the walker's own tile, and -1
  // gives -1, which is no character to walk toward. Both commands advance the index without a
  // step, one for each call.
  variables_[100] = 5;
  variables_[-1] = -1;
  Vizu_Event& e = Walker(Route({{ROUTE_STEP_TOWARD_POINT, {100, 100}}, {ROUTE_STEP_TOWARD_CHARACTER, {-1}},
                                {ROUTE_STEP_TOWARD_POINT, {0, 100}}}));
  e.RunMoveRoute();
  EXPECT_EQ(e.routeIndex, 1);
  e.RunMoveRoute();
  EXPECT_EQ(e.routeIndex, 2) << "toward -1: nothing to do";
  e.RunMoveRoute();
  EXPECT_EQ(e.x, 9) << "toward tile (0, 5): a step left";
  EXPECT_EQ(e.routeIndex, 3);
}

// Directions follow the numeric keypad: 2 down, 4 left, 6 right, 8 up, with the diagonals on 1, 3,
// 7 and 9.
struct TurnCase {
  const char* name;
  int32_t code;
  bool eightDir;
  int16_t from, to;
};

TEST_F(MoveRoutesTest, TurnCommands) {
  // Without eight-way facing a diagonal turn ends on one of its two straight directions, and which
  // one depends on the facing before it. Down-left turns right into left and up into down, while
  // up-left turns left into up.
  const std::vector<TurnCase> cases = {
      {"12 with eight-way facing", ROUTE_FACE_DOWN_LEFT, true, 8, 1},
      {"12 facing right", ROUTE_FACE_DOWN_LEFT, false, 6, 4},
      {"12 facing up", ROUTE_FACE_DOWN_LEFT, false, 8, 2},
      {"13 facing left", ROUTE_FACE_DOWN_RIGHT, false, 4, 6},
      {"13 facing down", ROUTE_FACE_DOWN_RIGHT, false, 2, 2},
      {"14 facing right", ROUTE_FACE_UP_LEFT, false, 6, 4},
      {"14 facing left", ROUTE_FACE_UP_LEFT, false, 4, 8},
      {"15 facing left", ROUTE_FACE_UP_RIGHT, false, 4, 6},
      {"15 with eight-way facing", ROUTE_FACE_UP_RIGHT, true, 2, 9},
      {"22 from up, eight-way", ROUTE_TURN_RIGHT, true, 8, 9},
      {"22 from up", ROUTE_TURN_RIGHT, false, 8, 6},
      {"23 from up, eight-way", ROUTE_TURN_LEFT, true, 8, 7},
      {"23 from down", ROUTE_TURN_LEFT, false, 2, 6},
      {"26 toward the player", ROUTE_FACE_PLAYER, true, 2, 4},
      {"27 away from the player", ROUTE_FACE_AWAY_FROM_PLAYER, false, 2, 6},
  };
  // The player stands on the walker's row, six cells to its left, so toward the player is 4 and
  // away is 6.
  Place(g_player, 4, 10);
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_map.events.clear();
    Vizu_Event& e = Walker(Route({{c.code}}));
    e.eightDirFacing = c.eightDir ? 1 : 0;
    e.direction = c.from;
    e.RunMoveRoute();
    EXPECT_EQ(e.direction, c.to);
    EXPECT_EQ(e.routeIndex, 1);
  }
}

TEST_F(MoveRoutesTest, RandomTurnsFollowTheGenerator) {
  for (int32_t mode : {8, 4}) {
    SetByte(2, mode);
    for (int32_t seed = 1; seed <= 12; ++seed) {
      g_map.events.clear();
      Vizu_Event& e = Walker(Route({{ROUTE_FACE_RANDOM}, {ROUTE_TURN_RANDOM}}));
      e.direction = 2;
      // The expected values come from the same generator as the route's. The seed is set, two
      // numbers are drawn in the order the two commands draw them, and the seed is set again
      // before the route runs.
      NextRandom(RANDOM_SET, seed);
      // The mask keeps 0 to 7 in mode 8 and 0 to 3 in mode 4, so mode 4 reaches only the first
      // four entries of FACED, the straight directions.
      const int32_t r = NextRandom(RANDOM_NEXT) & (mode == 8 ? 7 : 3);
      const int32_t t = NextRandom(RANDOM_NEXT);
      static constexpr int16_t FACED[8] = {8, 6, 4, 2, 1, 3, 7, 9};
      const int16_t faced = FACED[r];
      // Eight-way turn tables: right 8→9→6→3→2→1→4→7→8, left the reverse.
      static constexpr int16_t RIGHT[10] = {0, 4, 1, 2, 7, 5, 3, 8, 9, 6};
      static constexpr int16_t LEFT[10] = {0, 2, 3, 6, 1, 5, 9, 4, 7, 8};
      NextRandom(RANDOM_SET, seed);
      e.RunMoveRoute();
      ASSERT_EQ(e.direction, faced) << mode << " seed " << seed;
      e.RunMoveRoute();
      // An even draw turns right and an odd one left, by the eight-way tables in both modes:
      // facing 8 becomes 9 or 7.
      EXPECT_EQ(e.direction, t % 2 == 0 ? RIGHT[faced] : LEFT[faced]) << mode << " seed " << seed;
    }
  }
}

TEST_F(MoveRoutesTest, VariableCommandsWriteAndAskForARefresh) {
  variables_[2000001] = 40;
  variables_[2000002] = 2;
  Vizu_Event& e = Walker(Route({{ROUTE_SET_VARIABLE, {2000003, 2000001}}, {ROUTE_ADD_VARIABLE, {2000001, 2000002}},
                                {ROUTE_ADD_VARIABLE, {2000001, 2000004}}}));
  // Set after the route is built but before it runs, since operands are read when their command
  // runs. Adding this to a positive number would overflow, so the last write shows the upper
  // limit.
  variables_[2000004] = INT32_MAX;
  g_map.refreshRequested = 0;
  e.RunMoveRoute();
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {2000003, 40}, {2000001, 42}, {2000001, INT32_MAX}};
  EXPECT_EQ(hostLog_.writes, expected) << "the sum is held to the int range";
  EXPECT_EQ(g_map.refreshRequested, 1);
}

// A variable store the routes write into, read back by the page conditions.
class StoringHost final : public MapHost {
 public:
  // The host keeps a pointer to the caller's map and does not own it, so the map has to outlive
  // the host.
  explicit StoringHost(std::map<int32_t, int32_t>* values) : values_(values) {}
  void SetNumber(int32_t variableId, int32_t value) override { (*values_)[variableId] = value; }

 private:
  std::map<int32_t, int32_t>* values_;
};

// An event whose page 0 runs `route` and whose page 1 holds once normal
// variable 5 is 1.
MapEvent PagedWalker(const MoveRoute& route) {
  MapEventPage first;
  first.graphicFileName = "a.png";
  first.route = route;
  // The route's settings share one array with its option flags, so these entries must be set after
  // the route has been copied into the page.
  first.route.settings[ROUTE_MOVE_TYPE] = 1;  // its own route
  first.route.settings[ROUTE_MOVE_FREQUENCY] = 0;
  MapEventPage second;
  second.graphicFileName = "b.png";
  // One byte holds two values: 1 in the lower four bits and the kind of comparison in the upper
  // four.
  second.condition.operators[0] = static_cast<uint8_t>(1 | (CONDITION_EQUAL << 4));
  second.condition.variables[0] = NORMAL_VARIABLE + 5;
  second.condition.values[0] = 1;
  MapEvent record;
  record.id = 7;
  record.x = 10;
  record.y = 10;
  record.pages = {first, second};
  record.pageCount = 2;
  return record;
}

// A route that writes a variable asks for the pages to be chosen again, so
// a page that now holds takes over at the frame's next refresh; a variable
// changed outside the route asks for nothing and the page stays.
TEST_F(MoveRoutesTest, AVariableWrittenByARouteSwitchesThePage) {
  struct Case {
    const char* what;
    Command command;
    bool asks;
  };
  const Case cases[] = {
      {"set variable", {ROUTE_SET_VARIABLE, {NORMAL_VARIABLE + 5, NORMAL_VARIABLE + 6}}, true},
      {"add to variable", {ROUTE_ADD_VARIABLE, {NORMAL_VARIABLE + 5, NORMAL_VARIABLE + 6}}, true},
      {"no variable command", {ROUTE_SET_SPEED, {4}}, false},
  };
  InstallMapHost(std::make_unique<StoringHost>(&variables_));
  for (const Case& c : cases) {
    // Assigning new contents keeps the map object itself, so the host's pointer stays good from
    // case to case. Variable 5 is absent at this point, so page 1 does not hold when the event is
    // built. Setting gives it 1, and adding gives 0 + 1 = 1.
    variables_ = {{NORMAL_VARIABLE + 6, 1}};
    g_map.mapData.events = {PagedWalker(Route({c.command}))};
    g_map.events.clear();
    g_map.events.emplace_back(g_map.mapId, g_map.mapData.events.front());
    ASSERT_EQ(g_map.events.front().pageIndex, 0) << c.what;
    // Changed only after the page was chosen, so page 1 would hold from here on, but nothing asks
    // for the pages to be looked at again.
    if (!c.asks) variables_[NORMAL_VARIABLE + 5] = 1;
    g_map.refreshRequested = 0;

    g_map.Update();  // the event runs its route
    ASSERT_EQ(variables_[NORMAL_VARIABLE + 5], 1) << c.what;
    EXPECT_EQ(g_map.refreshRequested, c.asks ? 1 : 0) << c.what;
    g_map.Update();  // the next update starts with the refresh asked for
    EXPECT_EQ(g_map.events.front().pageIndex, c.asks ? 1 : 0) << c.what;
    EXPECT_EQ(g_map.events.front().graphicName, c.asks ? "b.png" : "a.png") << c.what;
  }
}

TEST_F(MoveRoutesTest, SettingCommands) {
  g_systemDb.kind = DbKind::System;
  // Eight filler types take the indexes 0 to 7, which puts the graphics list at index 8. The
  // operand of the graphic command then picks the entry: variable 2000001 is 2, so entry 2 with
  // cat.png.
  for (int32_t type = 0; type < 8; ++type) AddDatabaseType(g_systemDb, "Type" + std::to_string(type), {{"n"}}, 1);
  AddDatabaseType(g_systemDb, "Graphics", {{"File", DB_KIND_TEXT, 0}}, 3);
  g_systemDb.types[8].entries[2].stringValues.Set(0, "cat.png");
  variables_[2000001] = 2;
  variables_[2000002] = 300;
  variables_[2000003] = -5;
  variables_[2000004] = 12;
  variables_[2000005] = 24;
  // Fourteen commands run in one call, up to and including the wait. The codes given as bare
  // numbers do not hold the route up either, or the index would stop short of 14.
  Vizu_Event& e = Walker(Route({{ROUTE_CHANGE_GRAPHIC, {2000001}}, {ROUTE_SET_OPACITY, {2000002}},
                                {ROUTE_PLAY_SE, {2000004}}, {ROUTE_FULL_TILE_STEPS}, {ROUTE_SET_HEIGHT, {2000005}},
                                {ROUTE_PASS_THROUGH_ON}, {ROUTE_SET_FREQUENCY, {1}}, {ROUTE_SET_ANIM_SPEED, {40}},
                                {42}, {43}, {59}, {200}, {ROUTE_SET_OPACITY, {2000003}}, {ROUTE_WAIT, {2000004}},
                                {ROUTE_FACE_UP}}));
  e.RunMoveRoute();
  EXPECT_EQ(e.graphicName, "cat.png");
  EXPECT_EQ(e.opacity, 0) << "-5 clamped (300 gave 255 before)";
  EXPECT_EQ(hostLog_.sounds, std::vector<std::string>{"play 2 12 fade 1"});
  // A full-tile step covers two half-tile cells.
  EXPECT_EQ(e.stepSize, 2);
  EXPECT_EQ(e.height, 24);
  EXPECT_EQ(e.passThrough, 1);
  EXPECT_EQ(e.frequency, 1);
  EXPECT_EQ(e.animSpeed, 40) << "stored as given; the tables clamp it";
  EXPECT_EQ(e.waitCount, 12);
  EXPECT_EQ(e.routeIndex, 14) << "the wait holds the route before the turn";
  EXPECT_EQ(e.direction, 2);
  // Each motion update takes one frame off the wait of 12. The runner goes on to the turn only
  // once all are used up.
  for (int frame = 0; frame < 12; ++frame) e.UpdateMovement();
  e.RunMoveRoute();
  EXPECT_EQ(e.direction, 8) << "after the wait";
}

TEST_F(MoveRoutesTest, PatternCodesByDataVersion) {
  for (int32_t version : {305, 306}) {
    g_map.events.clear();
    g_editorVersion = version;
    Vizu_Event& e = Walker(Route({{ROUTE_PATTERN_2}}));
    // Starting from a pattern other than 2 shows whether the command changed the one on display.
    // The base pattern changes under both data versions, the displayed one only from 306 on.
    e.pattern = 1;
    e.RunMoveRoute();
    EXPECT_EQ(e.basePattern, 2);
    EXPECT_EQ(e.pattern, version >= 306 ? 2 : 1) << version;
  }
}

// The same operand can be treated differently by the two runners, so each case names the runner as
// well as the character.
struct OperandCase {
  const char* name;
  bool eventRunner;
  int32_t characterId;  // 7 a map event, -2 the player, -4 a follower
  int32_t code;
  std::vector<int32_t> arguments;
  int32_t readsVariable;  // the variable the opacity is read from; -1 none (0)
  bool reported;
};

TEST_F(MoveRoutesTest, OperandRules) {
  // Operands that mean the running event are rewritten with its id: for event 7, 1100003 becomes
  // 1000000 + 7 x 10 + 3 = 1000073, and 9190005 becomes 9100000 + 7 x 10 + 5 = 9100075. An operand
  // that cannot be used falls back to variable 0, and only the event runner reports a common self
  // variable.
  const std::vector<OperandCase> cases = {
      {"event: its self variable", true, 7, ROUTE_SET_OPACITY, {1100003}, 1000073, false},
      {"event: a common self variable", true, 7, ROUTE_SET_OPACITY, {1600001}, -1, true},
      {"event: its information", true, 7, ROUTE_SET_OPACITY, {9190005}, 9100075, false},
      {"character: the player's self variable", false, -2, ROUTE_SET_OPACITY, {1100003}, -1, false},
      {"character: a follower's self variable", false, -4, ROUTE_SET_OPACITY, {1100003}, -1, false},
      {"character: an event's self variable", false, 7, ROUTE_SET_OPACITY, {1100003}, 1000073, false},
      {"character: a common self variable", false, 7, ROUTE_SET_OPACITY, {1600001}, -1, false},
      {"character: the event's information", false, 7, ROUTE_SET_OPACITY, {9190005}, 9100075, false},
  };
  for (const OperandCase& c : cases) {
    SCOPED_TRACE(c.name);
    variables_.clear();
    reports_.clear();
    for (int32_t id : {1000073, 9100075}) variables_[id] = 90;
    // Variable 0 gets a value of its own, so an opacity of 11 proves the fallback and 90 proves
    // that the rewritten id was read.
    variables_[0] = 11;
    g_map.events.clear();
    Vizu_Character* character = nullptr;
    if (c.characterId >= 0) {
      character = &Walker(Route({{c.code, c.arguments}}), c.characterId);
    } else if (c.characterId == -2) {
      ResetPlayer();
      character = &g_player;
    } else {
      ResetPlayer();
      // Followers count down from -3, so -3 is index 0 and -4 is index 1.
      character = &g_followers[static_cast<size_t>(-3 - c.characterId)];
    }
    // The player and the followers do not pass through Walker(), so the route is installed here
    // for every kind of character.
    character->moveRoute = Route({{c.code, c.arguments}});
    character->routeIndex = 0;
    if (c.eventRunner) {
      static_cast<Vizu_Event*>(character)->RunMoveRoute();
    } else {
      character->RunMoveRoute();
    }
    EXPECT_EQ(character->opacity, c.readsVariable == -1 ? 11 : 90);
    EXPECT_EQ(reports_.size(), c.reported ? 1u : 0u);
  }
}

TEST_F(MoveRoutesTest, InformationOperandsOfTheEventRunnerOnlyWhereReadAsVariables) {
  // The two ids hold different values to show which was read. As a source, 9190005 is read as it
  // stands and gives 3, not the 4 stored under the event's own id. As a target it is rewritten, so
  // the second write goes to 9100075.
  variables_[9190005] = 3;
  variables_[9100075] = 4;
  Vizu_Event& e = Walker(Route({{ROUTE_SET_VARIABLE, {2000001, 9190005}}, {ROUTE_SET_VARIABLE, {9190005, 0}}}));
  e.RunMoveRoute();
  const std::vector<std::pair<int32_t, int32_t>> expected = {{2000001, 3}, {9100075, 0}};
  EXPECT_EQ(hostLog_.writes, expected) << "28 turns its a0, not its a1";
}

TEST_F(MoveRoutesTest, PrepareMoveRouteReports) {
  struct Case {
    const char* name;
    int32_t characterId;
    std::vector<Command> route;
    int32_t testPlay;
    uint8_t formationOn;
    std::vector<std::string> reports;  // the first line of each
  };
  const std::string partySelf = "[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。";
  const std::string commonSelf = "[動作指定]ではコモンセルフ変数を利用できません。";
  const std::string followerSpeed =
      "[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): 隊列ON時に仲間に対して「移動速度の設定」はできません(主人公の速度が使われます)。";
  // The order of the cases matters: the follower's speed is reported once and then remembered, so
  // the fifth case repeats the fourth and expects silence.
  const std::vector<Case> cases = {
      {"the player's self variable", -2, {{ROUTE_SET_OPACITY, {1100000}}}, 0, 1, {partySelf}},
      {"an event's self variable", 7, {{ROUTE_SET_OPACITY, {1100000}}}, 0, 1, {}},
      {"a common self variable", 7, {{ROUTE_WAIT, {1600002}}}, 0, 1, {commonSelf}},
      {"a follower's speed in a test play", -3, {{ROUTE_SET_SPEED, {4}}}, 1, 1, {followerSpeed}},
      {"only the first time", -3, {{ROUTE_SET_SPEED, {4}}}, 1, 1, {}},
      {"the player's speed", -2, {{ROUTE_SET_SPEED, {4}}}, 1, 1, {}},
  };
  // The memory of what was already reported outlives a single test, so it has to be cleared before
  // the first case.
  ResetRouteReportsForTests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_map.events.clear();
    ResetPlayer();
    g_testPlay = c.testPlay;
    g_system.formationOn = c.formationOn;
    Vizu_Character& character = c.characterId >= 0   ? static_cast<Vizu_Character&>(Walker(Route(c.route)))
                                : c.characterId == -2 ? static_cast<Vizu_Character&>(g_player)
                                                      : g_followers[static_cast<size_t>(-3 - c.characterId)];
    character.moveRoute = Route(c.route);
    // A copy taken beforehand shows that the check only reports and leaves the unusable operands
    // in the route for the runner to deal with.
    const MoveRoute before = character.moveRoute;
    character.PrepareMoveRoute();
    std::vector<std::string> firstLines;
    for (const Report& r : reports_) firstLines.push_back(r[0]);
    EXPECT_EQ(firstLines, c.reports);
    EXPECT_EQ(character.moveRoute.commands[0].arguments, before.commands[0].arguments) << "the route is unchanged";
  }
  // Cleared again so that the silence below comes from the test play being off and not from the
  // report having been made already.
  ResetRouteReportsForTests();
  g_testPlay = 0;
  reports_.clear();
  g_followers[0].moveRoute = Route({{ROUTE_SET_SPEED, {4}}});
  g_followers[0].PrepareMoveRoute();
  EXPECT_TRUE(reports_.empty()) << "outside a test play";
  ResetRouteReportsForTests();
}

TEST_F(MoveRoutesTest, TheCharacterRunnerStepsThePlayerAndRecordsTheStep) {
  Place(g_player, 10, 10);
  g_player.GatherFollowers();
  g_player.moveRoute = Route({{ROUTE_MOVE_RIGHT}, {ROUTE_STEP_FORWARD}});
  g_player.RunMoveRoute();
  EXPECT_EQ(g_player.x, 11);
  EXPECT_EQ(g_player.stepHistory.front(), 6);
  EXPECT_EQ(g_player.playerFlag, 1);
  // The first step has to be walked to its end, or the runner would still find the player moving
  // and leave the second command waiting.
  WalkOut();
  g_player.RunMoveRoute();
  EXPECT_EQ(g_player.x, 12) << "forward, the way it faces";
}

// The four diagonal step codes from a free cell, run by the map event's
// runner and by the character runner: the cell a half-tile step reaches and
// the facing, with and without eight-direction facing (without it, a
// character facing down or up keeps the vertical facing of the diagonal).
TEST_F(MoveRoutesTest, DiagonalStepCodesReachTheDiagonalCell) {
  // The step is given as an offset in half-tile cells, followed by the facing expected with eight
  // directions and with four.
  struct Case {
    int32_t code, dx, dy, eightWayFacing, fourWayFacing;
  };
  const std::vector<Case> cases = {
      {ROUTE_MOVE_DOWN_LEFT, -1, 1, 1, 2},
      {ROUTE_MOVE_DOWN_RIGHT, 1, 1, 3, 2},
      {ROUTE_MOVE_UP_LEFT, -1, -1, 7, 8},
      {ROUTE_MOVE_UP_RIGHT, 1, -1, 9, 8},
  };
  for (const Case& c : cases) {
    for (int32_t eightWay : {1, 0}) {
      const int32_t facing = eightWay ? c.eightWayFacing : c.fourWayFacing;
      ResetPlayer();
      Place(g_player, 2, 2);  // out of the event's way
      g_map.events.clear();
      Vizu_Event& e = Walker(Route({{c.code}}));
      e.eightDirFacing = static_cast<uint8_t>(eightWay);
      // Facing down at the start decides the four-way result: the character stays on the vertical
      // axis, so an up-left step ends facing 8 and not 4.
      e.direction = 2;
      e.RunMoveRoute();
      EXPECT_EQ(e.x, 10 + c.dx) << "event, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(e.y, 10 + c.dy) << "event, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(e.direction, facing) << "event, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(e.routeIndex, 1) << "event, code " << c.code;

      // The event has to go before the player takes over its starting cell, so that the second
      // half also starts from free ground.
      g_map.events.clear();
      ResetPlayer();
      Place(g_player, 10, 10);
      g_player.eightDirFacing = static_cast<uint8_t>(eightWay);
      g_player.direction = 2;
      g_player.moveRoute = Route({{c.code}});
      g_player.routeIndex = 0;
      g_player.RunMoveRoute();
      EXPECT_EQ(g_player.x, 10 + c.dx) << "player, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(g_player.y, 10 + c.dy) << "player, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(g_player.direction, facing) << "player, code " << c.code << " eight-way " << eightWay;
      EXPECT_EQ(g_player.routeIndex, 1) << "player, code " << c.code;
    }
  }
}

}  // namespace
}  // namespace map_testing
