#pragma once
// The millisecond tick count that seeds the game's random generator: the
// kit's clock when a kit is installed (so tests and the headless backend
// control it), else the machine's steady clock. It wraps around like a
// 32-bit counter.
#include <cstdint>

uint32_t TickCountMillis();
