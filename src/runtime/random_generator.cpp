/*
 * Keeps the generator's state in one word; a draw depends on nothing else unless that word is 0.
 */
#include "runtime/random_generator.h"

#include "runtime/tick_count.h"

uint32_t g_randomState = 0;

namespace {

constexpr uint64_t PARK_MILLER_MULTIPLIER = 16807;
constexpr uint64_t PARK_MILLER_MODULUS = 2147483647;
// Draws above this are drawn again, so every value fits the game's range.
constexpr uint32_t RANDOM_DRAW_LIMIT = 2000000000;

}  // namespace

// The 64-bit multiplier makes the product 64 bits wide, so no state overflows it; 1 steps to
// 16807.
uint32_t ParkMillerStep(uint32_t state) {
  return static_cast<uint32_t>(state * PARK_MILLER_MULTIPLIER % PARK_MILLER_MODULUS);
}

int32_t NextRandom(int32_t mode, int32_t value) {
  if (mode == RANDOM_NEXT) {
    do {
      g_randomState = ParkMillerStep(g_randomState);
    } while (g_randomState > RANDOM_DRAW_LIMIT);
  } else if (mode == RANDOM_SET) {
    g_randomState = static_cast<uint32_t>(value);
  }
  // A state of 0 would step to 0 for ever.
  if (g_randomState == 0) g_randomState = TickCountMillis();
  return static_cast<int32_t>(g_randomState);
}
