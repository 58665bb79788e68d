// The player's start tests as fit tables (own cell, front cell, touch),
// which events may start, the events-here check of the motion phase and the
// touch of a slide.
#include <string>
#include <vector>

#include "player_fixture.h"

namespace map_testing {
namespace {

using Mask = std::array<uint8_t, 5>;
// With each of the five trigger flags set, the mask holds no trigger kind back, so the outcome of
// a check rests on position and event state.
constexpr Mask ALL = {1, 1, 1, 1, 1};

// Positions count half tiles, so a difference of 1 is half a tile. rX and rY widen the reach in
// columns and rows; a case that leaves out the trailing fields has no range, no full-tile
// collision and expects no fit.
struct FitCase {
  const char* name;
  int32_t trigger;
  int32_t ex, ey;
  int32_t rX = 0, rY = 0;
  bool eventFull = false, playerFull = false;
  bool fits = false;
};

class PlayerStartTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Place(g_player, 10, 10);
  }
  // Builds each case from nothing: old events go, then the player is reset and only afterwards
  // placed, so no case inherits state from the one before. The list then holds a single event,
  // which is why the tests read g_map.events[0]. The ranges are narrowed to uint8_t, so a case
  // must keep them within 0 to 255.
  static void SetUpFit(const FitCase& c, bool graphic) {
    g_map.events.clear();
    ResetPlayer();
    Place(g_player, 10, 10);
    Vizu_Event& e = TriggerEvent(1, c.ex, c.ey, c.trigger, graphic);
    e.triggerRange = {0, static_cast<uint8_t>(c.rX), static_cast<uint8_t>(c.rY)};
    e.fullTileCollision = c.eventFull ? 1 : 0;
    g_player.fullTileCollision = c.playerFull ? 1 : 0;
  }
};


TEST_F(PlayerStartTest, EventsHereFitTable) {
  // The player stands at (10, 10). Columns: the base reach is 0, rX adds to it and touch-either
  // adds 1, so 11 fits that trigger and 12 does not. Rows: a full-tile event is also met from one
  // row above it, a full-tile player also meets an event one row above. The last case adds both
  // row sources, 1 from the range and 1 from the full tile, and so reaches row 12.
  const std::vector<FitCase> cases = {
      {"same cell", TRIGGER_ACTION_KEY, 10, 10, 0, 0, false, false, true},
      {"half a tile right", TRIGGER_ACTION_KEY, 11, 10, 0, 0, false, false, false},
      {"half a tile right, range 1", TRIGGER_ACTION_KEY, 11, 10, 1, 0, false, false, true},
      {"touch-either reaches one further", TRIGGER_TOUCH_EITHER, 11, 10, 0, 0, false, false, true},
      {"touch-either, left", TRIGGER_TOUCH_EITHER, 9, 10, 0, 0, false, false, true},
      {"touch-either, two further", TRIGGER_TOUCH_EITHER, 12, 10, 0, 0, false, false, false},
      {"below", TRIGGER_ACTION_KEY, 10, 11, 0, 0, false, false, false},
      {"below, full-tile event", TRIGGER_ACTION_KEY, 10, 11, 0, 0, true, false, true},
      {"above", TRIGGER_ACTION_KEY, 10, 9, 0, 0, false, false, false},
      {"above, full-tile player", TRIGGER_ACTION_KEY, 10, 9, 0, 0, false, true, true},
      {"two below, range 1 and full tile", TRIGGER_PLAYER_TOUCH, 10, 12, 0, 1, true, false, true},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFit(c, false);
    EXPECT_EQ(g_player.CheckEventsHere(ALL), c.fits);
    // The flag can be compared with the same expectation as the result because these events can
    // start; WhichEventsMayStart has cases where the two differ.
    EXPECT_EQ(g_map.events[0].startRequested != 0, c.fits);
  }
}

TEST_F(PlayerStartTest, TouchFitTable) {
  // The touch of cell (11, 10), the cell a step right would reach, with
  // direction d.
  struct TouchCase {
    FitCase fit;
    int32_t d = 0;
    int32_t shiftX = 0, shiftY = 0;
  };
  // Distances are measured from the touched cell (11, 10), not from the player. One column is in
  // reach without a range, so 12 fits, while 13 needs rX = 1. Rows have no such allowance: row 11
  // fits once the player faces right with shiftY 3, and column 13 fits without a range when the
  // player faces down with shiftX 4. Cases that end after the fit use direction 0 and no shift.
  const std::vector<TouchCase> cases = {
      {{"on the cell", TRIGGER_PLAYER_TOUCH, 11, 10, 0, 0, false, false, true}},
      {{"one column on", TRIGGER_TOUCH_EITHER, 12, 10, 0, 0, false, false, true}},
      {{"two columns on", TRIGGER_PLAYER_TOUCH, 13, 10, 0, 0, false, false, false}},
      {{"two columns on, range 1", TRIGGER_PLAYER_TOUCH, 13, 10, 1, 0, false, false, true}},
      {{"an action-key event", TRIGGER_ACTION_KEY, 11, 10, 0, 0, false, false, false}},
      {{"a row below", TRIGGER_PLAYER_TOUCH, 11, 11, 0, 0, false, false, false}},
      {{"a row below, v: facing right and shifted down", TRIGGER_PLAYER_TOUCH, 11, 11, 0, 0, false, false, true}, 6, 0, 3},
      {{"a row below, no v without the shift", TRIGGER_PLAYER_TOUCH, 11, 11, 0, 0, false, false, false}, 6, 0, 0},
      {{"two columns on, h: facing down and shifted right", TRIGGER_PLAYER_TOUCH, 13, 10, 0, 0, false, false, true}, 2, 4, 0},
      {{"a row above, full-tile player", TRIGGER_PLAYER_TOUCH, 11, 9, 0, 0, false, true, true}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const TouchCase& c = cases[i];
    SCOPED_TRACE(c.fit.name);
    SetUpFit(c.fit, true);
    // The shifts are written after SetUpFit because it resets the player.
    g_player.shiftX = c.shiftX;
    g_player.shiftY = c.shiftY;
    EXPECT_EQ(g_player.CheckTouchEvents(11, 10, c.d), c.fit.fits);
  }
}

// Each case pins the reach from both sides: the event is found at (ex, ey) and no longer at (nx,
// ny), one cell away. An error of one cell in either direction fails one of the two checks.
TEST_F(PlayerStartTest, TheFrontCellForEachFacing) {
  struct FrontCase {
    const char* name;
    int16_t facing;
    int32_t step;
    bool playerFull;
    int32_t shiftX, shiftY;
    int32_t ex, ey;  // an action-key event at the edge of the reach
    int32_t nx, ny;  // the same event just out of it
  };
  // The front cell is one step from (10, 10), and the reach is one more column but no more row.
  // Facing right gives front cell (11, 10), so 12 is found and 13 is not; facing down gives (10,
  // 11), so row 12 is already out. A shift of 4 moves the front cell by one: facing left it
  // becomes 9 + 1 = 10, and the right edge of the reach is 11.
  const std::vector<FrontCase> cases = {
      {"right", 6, 1, false, 0, 0, 12, 10, 13, 10},
      {"left", 4, 1, false, 0, 0, 8, 10, 7, 10},
      {"down", 2, 1, false, 0, 0, 10, 11, 10, 12},
      {"up", 8, 1, false, 0, 0, 10, 9, 10, 8},
      {"up, whole tiles", 8, 2, false, 0, 0, 10, 8, 10, 7},
      {"up, full tile, half steps: two half tiles up", 8, 1, true, 0, 0, 10, 8, 10, 7},
      {"left, shifted right", 4, 1, false, 4, 0, 11, 10, 12, 10},
      {"up, shifted down", 8, 1, false, 0, 4, 10, 10, 10, 9},
      {"down, shifted right", 2, 1, false, 4, 0, 12, 11, 13, 11},
      {"down-right", 3, 1, false, 0, 0, 12, 11, 13, 11},
  };
  for (const FrontCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_map.events.clear();
    ResetPlayer();
    Place(g_player, 10, 10);
    g_player.direction = c.facing;
    g_player.stepSize = c.step;
    g_player.fullTileCollision = c.playerFull ? 1 : 0;
    g_player.shiftX = c.shiftX;
    g_player.shiftY = c.shiftY;
    TriggerEvent(1, c.ex, c.ey, TRIGGER_ACTION_KEY);
    EXPECT_TRUE(g_player.CheckEventsInFront(ALL));
    g_map.events[0].x = c.nx;
    g_map.events[0].y = c.ny;
    EXPECT_FALSE(g_player.CheckEventsInFront(ALL));
  }
}

TEST_F(PlayerStartTest, AcrossACounterAnEventOneTileBeyondStarts) {
  // A counter on tile (5, 5): the front cell of a player at (8, 10) facing
  // right is (9, 10), beside it.
  MakeMap(20, 20, ChipFlags({0, TILE_WALL | TILE_COUNTER}));
  // Map tiles are whole while positions are half tiles, so tile (5, 5) covers columns 10 and 11
  // and rows 10 and 11. The event at column 12 is the first cell behind it, three columns from the
  // front cell 9 and so beyond the usual reach of one.
  for (int32_t x = 0; x < 20; ++x)
    for (int32_t y = 0; y < 20; ++y) SetChip(0, x, y, x == 5 && y == 5 ? 1 : 0);
  Place(g_player, 8, 10);
  g_player.direction = 6;
  TriggerEvent(1, 12, 10, TRIGGER_ACTION_KEY);
  EXPECT_TRUE(g_player.CheckEventsInFront(ALL));
  EXPECT_EQ(g_map.events[0].startRequested, 1);

  // The request from the first check is cleared and the counter replaced by plain chip 0, with
  // player and event left where they are, so the counter alone accounts for the different result.
  g_map.events[0].startRequested = 0;
  SetChip(0, 5, 5, 0);
  EXPECT_FALSE(g_player.CheckEventsInFront(ALL)) << "without the counter the event is out of reach";
}

TEST_F(PlayerStartTest, OneEventInFrontButEveryEventHere) {
  TriggerEvent(1, 11, 10, TRIGGER_ACTION_KEY);
  TriggerEvent(2, 11, 10, TRIGGER_ACTION_KEY);
  g_player.direction = 6;
  EXPECT_TRUE(g_player.CheckEventsInFront(ALL));
  EXPECT_EQ(g_map.events[0].startRequested, 1);
  EXPECT_EQ(g_map.events[1].startRequested, 0) << "the first fitting event only";

  // The second half needs a fresh list, since the first event already carries a request. These
  // events have no graphic and share the player's cell.
  g_map.events.clear();
  TriggerEvent(1, 10, 10, TRIGGER_ACTION_KEY, false);
  TriggerEvent(2, 10, 10, TRIGGER_ACTION_KEY, false);
  EXPECT_TRUE(g_player.CheckEventsHere(ALL));
  EXPECT_EQ(g_map.events[0].startRequested, 1);
  EXPECT_EQ(g_map.events[1].startRequested, 1);
}

TEST_F(PlayerStartTest, WhichEventsMayStart) {
  // hit is what the check returns, requested whether the event was flagged to start. They are
  // separate because an event without commands, or one being erased, still counts as found
  // although it is not started.
  struct Case {
    const char* name;
    void (*set)(Vizu_Event&);
    bool hit, requested;
  };
  const std::vector<Case> cases = {
      {"plain", [](Vizu_Event&) {}, true, true},
      {"jumping", [](Vizu_Event& e) { e.jumpCount = 4; }, false, false},
      {"without commands", [](Vizu_Event& e) { e.commands.clear(); }, true, false},
      {"being erased", [](Vizu_Event& e) { e.eraseTotal = 30; }, true, false},
      {"interpreter busy", [](Vizu_Event&) { MainInterpreterBusy(true); }, false, false},
      {"ground one may stand on (front test)", [](Vizu_Event& e) { e.SetGraphicName(""); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The busy state lives outside the event list, so clearing the events does not undo it.
    // Without this line the case after the busy one would fail to hit for the wrong reason.
    MainInterpreterBusy(false);
    g_map.events.clear();
    g_player.direction = 6;
    c.set(TriggerEvent(1, 11, 10, TRIGGER_ACTION_KEY));
    EXPECT_EQ(g_player.CheckEventsInFront(ALL), c.hit);
    EXPECT_EQ(g_map.events[0].startRequested != 0, c.requested);
  }
}

// Touch starts nothing in the air: an event in mid-jump over the player's
// cell, or over the cell a step leads into, starts once it has landed.
TEST_F(PlayerStartTest, AnEventInMidJumpIsNotStartedByTouch) {
  struct Case {
    const char* name;
    int32_t trigger, ex;
    bool graphic;  // one that blocks the way: a step into it touches it
    bool (*touch)();
  };
  const Case cases[] = {
      {"over the player's cell", TRIGGER_TOUCH_EITHER, 10, false, [] { return g_player.CheckEventsHere(ALL); }},
      {"over the cell stepped into", TRIGGER_PLAYER_TOUCH, 11, true, [] { return g_player.CheckTouchEvents(11, 10, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_map.events.clear();
    TriggerEvent(1, c.ex, 10, c.trigger, c.graphic).jumpCount = 4;
    EXPECT_FALSE(c.touch());
    EXPECT_EQ(g_map.events[0].startRequested, 0);
    // Ending the jump is the one change between the two touches, so position, trigger and graphic
    // are already known to fit when the first touch is refused.
    g_map.events[0].jumpCount = 0;
    EXPECT_TRUE(c.touch()) << "landed";
  }
}

TEST_F(PlayerStartTest, StandingOnATouchEitherWayEventRequestsEveryFrame) {
  TriggerEvent(1, 10, 10, TRIGGER_TOUCH_EITHER, false);
  for (int frame = 0; frame < 3; ++frame) {
    // Cleared before each frame, since a request left from the previous frame would satisfy the
    // expectation without a new one.
    g_map.events[0].startRequested = 0;
    Frame();
    EXPECT_EQ(g_map.events[0].startRequested, 1) << "frame " << frame;
  }
}

TEST_F(PlayerStartTest, APlayerTouchEventStartsOnlyOnArrival) {
  TriggerEvent(1, 11, 10, TRIGGER_PLAYER_TOUCH, false);
  Hold(6);
  // The player's cell changes to 11 as soon as the step begins, while the request is expected
  // after WalkOut. Releasing the key first keeps a second step from carrying the player past the
  // event.
  g_player.Update(1, 0);
  ASSERT_EQ(g_player.x, 11);
  ReleaseAll();
  WalkOut();
  EXPECT_EQ(g_map.events[0].startRequested, 1) << "on arrival";
  g_map.events[0].startRequested = 0;
  Frame();
  Frame();
  EXPECT_EQ(g_map.events[0].startRequested, 0) << "not while standing on it";
}

TEST_F(PlayerStartTest, ASlideTouchesTheCellInItsDirectionAndTurnsThePlayer) {
  TriggerEvent(1, 11, 9, TRIGGER_PLAYER_TOUCH);
  // Facing down beforehand makes the turn visible: a slide of (6, -6) goes right and up, so
  // direction must change from 2 to 9.
  g_player.direction = 2;
  g_player.SlideBy(6, -6);
  g_player.Update(0, 1);
  EXPECT_EQ(g_map.events[0].startRequested, 1) << "the up-right cell (11, 9)";
  EXPECT_EQ(g_player.direction, 9);
  EXPECT_EQ(g_player.slideTotalX, 0) << "the slide fields are cleared";
  EXPECT_EQ(g_player.sliding, 0);
}

}  // namespace
}  // namespace map_testing
