// The player's input phase: the held direction through the movement mode
// and the enable bytes, what holds the player still, the touch test before
// a step by data version, and the action key.
#include <string>
#include <vector>

#include "player_fixture.h"

namespace map_testing {
namespace {

class PlayerInputTest : public PlayerTest {};

struct InputCase {
  const char* name;
  // Mode 8 reads dir8 and mode 4 reads dir4; with the 0 tried here the player stays still.
  int32_t mode;  // byte setting 2
  std::vector<InputEnableIndex> disabled;
  // The two directions can differ, which shows the one the mode reads: with 9 and 6 held, mode 4
  // steps right, while mode 8 would step up-right.
  int32_t dir8, dir4;
  int32_t dx, dy;  // the step taken (half tiles)
};

TEST_F(PlayerInputTest, TheHeldDirectionThroughModeAndEnableBytes) {
  // A disabled key removes only its own part of a diagonal: 9 without ENABLE_UP steps right. Mode
  // 4 has no second part to fall back on, so 6 without ENABLE_RIGHT gives no step even with 9 in
  // dir8.
  const std::vector<InputCase> cases = {
      {"eight-way diagonal", 8, {}, 9, 8, 1, -1},
      {"eight-way straight", 8, {}, 4, 4, -1, 0},
      {"up disabled: up-right steps right", 8, {ENABLE_UP}, 9, 8, 1, 0},
      {"right disabled: up-right steps up", 8, {ENABLE_RIGHT}, 9, 8, 0, -1},
      {"neither key of the diagonal", 8, {ENABLE_UP, ENABLE_RIGHT}, 9, 8, 0, 0},
      {"down-left with left disabled", 8, {ENABLE_LEFT}, 1, 2, 0, 1},
      {"straight key disabled", 8, {ENABLE_UP}, 8, 8, 0, 0},
      {"four-way reads the four-way direction", 4, {}, 9, 6, 1, 0},
      {"four-way, its key disabled", 4, {ENABLE_RIGHT}, 9, 6, 0, 0},
      {"another mode takes no input", 0, {}, 6, 6, 0, 0},
      {"a direction outside 1..9 is ignored", 8, {}, 12, 0, 0, 0},
      {"5 is no direction", 8, {}, 5, 0, 0, 0},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlayer();
    g_input = Vizu_Input();
    // All keys are enabled first, because the next line only switches off those the case names.
    g_input.playerEnabled.fill(1);
    for (InputEnableIndex key : c.disabled) g_input.playerEnabled[static_cast<size_t>(key)] = 0;
    SetByte(2, c.mode);
    Place(g_player, 10, 10);
    g_input.dir8 = c.dir8;
    g_input.dir4 = c.dir4;
    // Only the input phase runs. A step changes x and y at once, and the motion phase brings realX
    // and realY after them, so no frames have to pass before the check.
    g_player.Update(1, 0);
    EXPECT_EQ(g_player.x - 10, c.dx);
    EXPECT_EQ(g_player.y - 10, c.dy);
  }
}

struct HoldCase {
  const char* name;
  void (*set)();
  bool moves;
};

TEST_F(PlayerInputTest, WhatHoldsThePlayerStill) {
  // Adding 8 to realX puts it off the player's cell, which counts as moving. A transfer holds the
  // player only together with transitionWaits or captureRequest.
  const std::vector<HoldCase> cases = {
      {"nothing", [] {}, true},
      {"moving", [] { g_player.realX += 8; }, false},
      {"main interpreter running", [] { MainInterpreterBusy(true); }, false},
      {"forced route", [] { g_player.forcedRouteActive = 1; }, false},
      {"window open", [] { g_runState.windowOpen = 1; }, false},
      {"transfer with the waits option", [] { g_runState.transferBusy = 1, g_runState.transitionWaits = 1; }, false},
      {"transfer with a capture pending", [] { g_runState.transferBusy = 1, g_runState.captureRequest = 1; }, false},
      {"transfer alone", [] { g_runState.transferBusy = 1; }, true},
      {"waits without a transfer", [] { g_runState.transitionWaits = 1; }, true},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlayer();
    ResetRunState();
    MainInterpreterBusy(false);
    Place(g_player, 10, 10);
    // The state is set after the resets, which would otherwise undo it.
    c.set();
    Hold(6);
    g_player.Update(1, 0);
    EXPECT_EQ(g_player.x != 10, c.moves);
  }
}

TEST_F(PlayerInputTest, TheTouchTestBeforeAStepByDataVersion) {
  struct Case {
    int32_t version;
    int32_t eventX;  // a player-touch event with horizontal range 1
    bool steps, requested;
  };
  // At 13 the event fits the touch of cell 11 without blocking the step;
  // at 12 it blocks it.
  const std::vector<Case> cases = {{325, 13, true, true}, {326, 13, true, false}, {326, 12, false, true},
                                   {325, 12, false, true}};
  // The versions differ only when the step succeeds: with the event at 13, version 325 requests it
  // and 326 does not. At 12 the step is blocked, and both request it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " event at " << c.eventX);
    ResetPlayer();
    // Clearing the list makes events[0] the event added for this case.
    g_map.events.clear();
    g_editorVersion = c.version;
    Vizu_Event& e = TriggerEvent(1, c.eventX, 10, TRIGGER_PLAYER_TOUCH);
    e.triggerRange = {0, 1, 0};
    Place(g_player, 10, 10);
    Hold(6);
    g_player.Update(1, 0);
    EXPECT_EQ(g_player.x == 11, c.steps);
    EXPECT_EQ(g_map.events[0].startRequested != 0, c.requested);
  }
}

TEST_F(PlayerInputTest, TheActionKeyNeedsItsEnableByteAndAFreshPress) {
  struct Case {
    const char* name;
    bool enabled, pressedNow;
    bool requested;
  };
  const std::vector<Case> cases = {
      {"pressed", true, true, true}, {"held only", true, false, false}, {"disabled", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_map.events.clear();
    TriggerEvent(1, 10, 10, TRIGGER_ACTION_KEY, false);
    Place(g_player, 10, 10);
    ReleaseAll();
    // The button is held in every case, so only buttonEffPressed tells a fresh press from a held
    // key.
    g_input.buttonEff[0] = 1;
    g_input.buttonEffPressed[0] = c.pressedNow ? 1 : 0;
    g_input.playerEnabled[ENABLE_BUTTON1] = c.enabled ? 1 : 0;
    g_player.Update(1, 0);
    EXPECT_EQ(g_map.events[0].startRequested != 0, c.requested);
  }
}

TEST_F(PlayerInputTest, BothPhasesInOneCallTakeTheActionKeyAfterTheMotion) {
  TriggerEvent(1, 10, 10, TRIGGER_ACTION_KEY, false);
  Place(g_player, 10, 10);
  PressAction();
  MainInterpreterBusy(true);
  g_player.Update(1, 1);
  EXPECT_EQ(g_map.events[0].startRequested, 0) << "not while the interpreter runs";
  MainInterpreterBusy(false);
  // The test has not released the key, so this call differs from the one before only in the idle
  // interpreter.
  g_player.Update(1, 1);
  EXPECT_EQ(g_map.events[0].startRequested, 1);
}

TEST_F(PlayerInputTest, WalkingIntoAWallOnlyTurns) {
  // Tile (6, 5) covers half cells 12..13 by 10..11. The player at 10 covers columns 10 and 11, so
  // a step right would reach column 12.
  Wall(6, 5);
  Place(g_player, 10, 10);
  Hold(6);
  g_player.Update(1, 0);
  EXPECT_EQ(g_player.x, 10);
  EXPECT_EQ(g_player.direction, 6);
  g_player.directionFix = 1;
  Hold(2);
  g_player.Update(1, 0);
  EXPECT_EQ(g_player.direction, 6) << "a fixed facing stays while the player steps";
  EXPECT_EQ(g_player.y, 11);
}

}  // namespace
}  // namespace map_testing
