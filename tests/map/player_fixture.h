#pragma once
// The player on an open map: input held through g_input, the main
// interpreter idle or busy, events with commands and a trigger, and a frame
// of the player as the game runs it.
#include <memory>

#include "movement_fixture.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace map_testing {

// A main interpreter that is always in the middle of a run.
class BusyRun final : public ParallelRun {
 public:
  bool Running() const override { return true; }
  std::unique_ptr<ParallelRun> Clone() const override { return std::make_unique<BusyRun>(); }
};

class PlayerTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    g_input.playerEnabled.fill(1);
  }

  static void MainInterpreterBusy(bool busy) {
    if (busy)
      g_system.interpreter = std::make_unique<BusyRun>();
    else
      g_system.interpreter.reset();
  }
  // Holds keypad direction d for both input modes (the four-way one only
  // for a straight d).
  static void Hold(int32_t d) {
    g_input.dir8 = d;
    g_input.dir4 = (d == 2 || d == 4 || d == 6 || d == 8) ? d : 0;
  }
  static void PressAction() {
    g_input.buttonEffPressed[0] = 1;
    g_input.buttonEff[0] = 1;
  }
  static void ReleaseAll() {
    Hold(0);
    g_input.buttonEffPressed[0] = 0;
    g_input.buttonEff[0] = 0;
  }
  // An event with one command (so a start is a request) and `trigger`.
  static Vizu_Event& TriggerEvent(int32_t id, int32_t x, int32_t y, int32_t trigger, bool graphic = true) {
    Vizu_Event& e = AddEvent(id, x, y, graphic);
    e.trigger = trigger;
    e.pageIndex = 0;
    e.commands.assign(1, EventCommand{});
    return e;
  }
  // One frame as a game of a recent data version runs the player.
  static void Frame() {
    g_player.Update(0, 1);
    g_player.Update(1, 0);
  }
  // Frames until the player stands again (at most `limit`).
  static int32_t WalkOut(int32_t limit = 200) {
    int32_t frames = 0;
    while (g_player.IsMoving() && frames < limit) {
      g_player.Update(0, 1);
      ++frames;
    }
    return frames;
  }
};

}  // namespace map_testing
