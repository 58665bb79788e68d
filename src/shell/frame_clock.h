#pragma once
// The frame clock: the measured rate of cycles (the two last finished
// half-second buckets added up) and the play time in whole seconds.
#include <array>
#include <cstdint>

struct FrameClockState {
  bool started = false;
  int64_t bucketStart = 0;
  int32_t cycleCount = 0;
  std::array<int32_t, 2> buckets = {0, 0};
  int32_t nextBucket = 0;
  int64_t secondStart = 0;
};

extern FrameClockState g_frameClock;

// Counts a cycle when `countCycle`, advances the play time of g_system by
// whole seconds and returns the measured rate (also stored in g_system).
int32_t TickFrameClock(bool countCycle);
// For tests: the clock starts again at its next tick.
void ResetFrameClock();
