#pragma once
// The choice of direction shared by the characters' own steps and the map
// events' move operations: random steps, approach and flee. `step(d, turn)`
// takes the step of keypad direction d; the character decides what a step
// does (a plain step, or an event's step with its touch test).
#include <cstdint>
#include <cstdlib>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "runtime/random_generator.h"

namespace step_choice {

// Byte setting 2 of "Vizu.dat": 8 or 4 directions of movement.
inline int32_t DirectionMode() { return g_vizuSettings.Byte(2); }

// The diagonal digit made of a horizontal (4, 6) and a vertical (2, 8) one.
constexpr int32_t Diagonal(int32_t h, int32_t v) { return v == 2 ? (h == 4 ? 1 : 3) : (h == 4 ? 7 : 9); }

inline constexpr int32_t RANDOM_DIRECTIONS[8] = {2, 4, 6, 8, 1, 3, 7, 9};

// A random step without turning: eight directions r & 7, four r & 3.
template <class Step>
void RandomStep(Step step) {
  const int32_t mode = DirectionMode();
  if (mode == 8) step(RANDOM_DIRECTIONS[NextRandom(RANDOM_NEXT) & 7], false);
  if (mode == 4) step(RANDOM_DIRECTIONS[NextRandom(RANDOM_NEXT) & 3], false);
}

// Steps toward a target at (own - dx, own - dy) (dx, dy already shortened
// around loops). Nothing when both are 0.
template <class Step>
void ApproachStep(Vizu_Character& mover, int32_t dx, int32_t dy, Step step) {
  if (dx == 0 && dy == 0) return;
  const int32_t h = dx <= 0 ? 6 : 4, v = dy <= 0 ? 2 : 8;
  const int32_t mode = DirectionMode();
  if (mode == 8) {
    mover.approachFallback = 1;
    if (dx != 0 && dy != 0)
      step(Diagonal(h, v), true);
    else
      step(dx != 0 ? h : v, true);
    return;
  }
  if (mode != 4) return;
  int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax == ay) {
    const int32_t r = NextRandom(RANDOM_NEXT);
    ax += 1 - (r & 1);
    ay += r & 1;
  }
  if (ay > ax) {
    step(v, true);
    if (!mover.IsMoving() && dx != 0) step(h, true);
  } else {
    step(h, true);
    if (!mover.IsMoving() && dy != 0) step(v, true);
  }
}

// Neither of the two distances is more than three times the other.
constexpr bool WithinThreeTimes(int32_t ax, int32_t ay) { return ax <= 3 * ay && ay <= 3 * ax; }

}  // namespace step_choice
