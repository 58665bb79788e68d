#pragma once
// The microsecond clock the run loop measures a frame's time with: the
// kit's clock, or one a test puts in its place.
#include <cstdint>

using MicrosClock = int64_t (*)();

int64_t InterpreterClockMicros();
// Puts `clock` in place of the kit's clock; nullptr goes back to it.
void SetInterpreterClock(MicrosClock clock);
