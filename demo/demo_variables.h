#pragma once
// The demo's computing common events: the opening works out the starting
// values in a counted loop (gold into a normal variable, a level into the
// variable database's "Progress" type through the database form of the
// variable operation) and branches on them; the parallel "Clock" counts
// frames into DEMO_CLOCK_FRAMES_VARIABLE and whole seconds into
// DEMO_CLOCK_SECONDS_VARIABLE, setting the frame count back every 60 frames.
#include <cstdint>
#include <vector>

#include "data/common_event.h"
#include "demo_numbers.h"

inline constexpr int32_t DEMO_FRAMES_PER_SECOND = 60;
// The opening's loop: DEMO_OPENING_PASSES passes of DEMO_GOLD_PER_PASS gold.
inline constexpr int32_t DEMO_OPENING_PASSES = 10;
inline constexpr int32_t DEMO_GOLD_PER_PASS = 25;
inline constexpr int32_t DEMO_RICH_GOLD = 200;
// The level: passes / DEMO_PASSES_PER_LEVEL into "Progress" data 0, item 0.
inline constexpr int32_t DEMO_PROGRESS_TYPE = 0;
inline constexpr int32_t DEMO_PASSES_PER_LEVEL = 5;

// The opening's computing commands, put before its call of the set-up.
std::vector<EventCommand> DemoOpeningComputation();
// The parallel clock.
CommonEvent DemoClockEvent();
