#pragma once
// The game's one random generator (the Park-Miller minimal standard), so
// that a run can be replayed from its seed. Its state is saved with the game
// and readable and writable as a system value.
#include <cstdint>

enum RandomMode : int32_t { RANDOM_NEXT = 0, RANDOM_READ = 1, RANDOM_SET = 2 };

// The generator's state; 0 means not seeded yet.
extern uint32_t g_randomState;

// One step of the minimal standard: state x 16807 mod 2147483647.
uint32_t ParkMillerStep(uint32_t state);

// RANDOM_NEXT draws (stepping again while the state is above 2,000,000,000),
// RANDOM_SET sets the state to `value`, any other mode only reads it. A state
// of 0 afterwards is replaced by the tick count. Returns the state.
int32_t NextRandom(int32_t mode, int32_t value = 0);
