// A map event's frame: the erase fade, the motion, the movement of its own
// (route, random, toward the player), the touch of a diagonal slide, the
// wrap around a looping map, its start test and its parallel interpreter;
// and the eight move operations that add the touch test to a step.
#include <cstdint>
#include <cstdlib>

#include "map/characters.h"
#include "map/event_cell_index.h"
#include "map/map_host.h"
#include "map/movement_math.h"
#include "map/step_choice.h"
#include "map/vizu_map.h"
#include "runtime/random_generator.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

using movement_math::KeypadDx;
using movement_math::KeypadDy;
using movement_math::ShortestLoopDifference;

namespace {

// An approacher this far away (half tiles, both axes together) walks at
// random instead.
constexpr int32_t APPROACH_REACH = 20;

enum MoveType : int16_t { MOVE_NONE = 0, MOVE_ROUTE = 1, MOVE_RANDOM = 2, MOVE_TOWARD_PLAYER = 3 };


// Wraps one axis of a looping map: the half-tile position by 2 x size and
// the fine position by size x ts x 4 at a time.
void WrapAxis(int32_t& cell, int32_t& real, int32_t size) {
  const int32_t span = 2 * size, fine = size * g_tileSize * 4;
  if (span <= 0) return;
  while (cell >= span) cell -= span, real -= fine;
  while (cell < 0) cell += span, real += fine;
}

}  // namespace

void Vizu_Event::MoveInDirection(int32_t d, bool turnFirst) {
  if (d < 1 || d > 9 || d == 5) return;
  const bool blocked = !CanMove(x, y, d);
  if (blocked || RangeX() != 0 || RangeY() != 0) CheckTouchAt(x + KeypadDx(d) * stepSize, y + KeypadDy(d) * stepSize);
  StepInDirection(d, turnFirst);
}

void Vizu_Event::MoveDown(bool turnFirst) { MoveInDirection(2, turnFirst); }
void Vizu_Event::MoveLeft(bool turnFirst) { MoveInDirection(4, turnFirst); }
void Vizu_Event::MoveRight(bool turnFirst) { MoveInDirection(6, turnFirst); }
void Vizu_Event::MoveUp(bool turnFirst) { MoveInDirection(8, turnFirst); }
void Vizu_Event::MoveDownLeft(bool turnFirst) { MoveInDirection(1, turnFirst); }
void Vizu_Event::MoveDownRight(bool turnFirst) { MoveInDirection(3, turnFirst); }
void Vizu_Event::MoveUpLeft(bool turnFirst) { MoveInDirection(7, turnFirst); }
void Vizu_Event::MoveUpRight(bool turnFirst) { MoveInDirection(9, turnFirst); }

void Vizu_Event::StepRandomly() {
  step_choice::RandomStep([this](int32_t d, bool turn) { MoveInDirection(d, turn); });
}

void Vizu_Event::StepTowardPlayer() {
  const int32_t dx = ShortestLoopDifference(x - g_player.x, g_map.loopX != 0, 2 * g_map.Width());
  const int32_t dy = ShortestLoopDifference(y - g_player.y, g_map.loopY != 0, 2 * g_map.Height());
  step_choice::ApproachStep(*this, dx, dy, [this](int32_t d, bool turn) { MoveInDirection(d, turn); });
}

void Vizu_Event::StepForward() { MoveInDirection(direction, false); }

void Vizu_Event::Update() {
  const int32_t m = g_frameMultiplier, ts = g_tileSize;

  if (eraseTotal != -1 && !erased) {
    if (eraseLeft <= 0) {
      SetGraphicName("");
      overlayNames.clear();
      SetOverlayGraphicName("", 1);
      erased = 1;
      Refresh(0);
    }
    eraseLeft -= m;
    opacity = static_cast<int16_t>(static_cast<int64_t>(eraseStartOpacity) * eraseLeft /
                                   (eraseTotal == 0 ? 1 : eraseTotal));
  }

  UpdateMovement();

  const int64_t patience = static_cast<int64_t>(frequency) * frequency * 20;
  if ((g_system.moveDuringEvents || MainInterpreterIdle()) && stopCount > patience) {
    switch (moveType) {
      case MOVE_ROUTE: RunMoveRoute(); break;
      case MOVE_RANDOM: {
        const int32_t r = NextRandom(RANDOM_NEXT) % 6;
        if (r <= 3)
          StepRandomly();
        else if (r == 4)
          StepForward();
        else
          stopCount = 0;
        break;
      }
      case MOVE_TOWARD_PLAYER: {
        const int32_t dx = ShortestLoopDifference(x - g_player.x, g_map.loopX != 0, 2 * g_map.Width());
        const int32_t dy = ShortestLoopDifference(y - g_player.y, g_map.loopY != 0, 2 * g_map.Height());
        if (std::abs(dx) + std::abs(dy) >= APPROACH_REACH) {
          StepRandomly();
          break;
        }
        const int32_t r = NextRandom(RANDOM_NEXT) % 6;
        if (r <= 3)
          StepTowardPlayer();
        else if (r == 4)
          StepRandomly();
        else
          StepForward();
        break;
      }
      default: break;
    }
  }

  if (slideTotalX != 0 && slideTotalY != 0) {
    const int32_t cellX = slideTotalX > 0 ? x + 1 : x - 1 + (shiftX >= 1 ? 1 : 0);
    const int32_t cellY = slideTotalY > 0 ? y + 1 : y - 1 + (shiftY >= 1 ? 1 : 0);
    CheckTouchAt(cellX, cellY);
  }

  if (g_map.loopX) {
    const int32_t rest = x * ts * 2, span = 2 * g_map.Width();
    if ((x < 0 && realX >= rest) || (x >= span && realX <= rest)) WrapAxis(x, realX, g_map.Width());
  }
  if (g_map.loopY) {
    const int32_t rest = y * ts * 2, span = 2 * g_map.Height();
    if ((y < 0 && realY <= rest) || (y >= span && realY >= rest)) WrapAxis(y, realY, g_map.Height());
  }
  NoteCharacterMoved(*this);

  UpdateStartRequest();

  if (interpreters && eraseTotal == -1) {
    if (!interpreters->Running()) TheMapHost().StartEventRun(*interpreters.get(), eventData.id, commands);
    // Through the box: a page change made by the run itself keeps the
    // running interpreter alive until its frame is over.
    interpreters.Update();
    // A load ends the frame at once; the event list may be another one now.
    if (g_stopFrame) return;
  }

  sliding = 0;
  slideCrossed = 0;
  slideTotalX = slideTotalY = 0;
  slidFrameX = slidFrameY = 0;
}
