/*
 * Derives the cycle rate and the play time from the kit's millisecond clock, keeping its state
 * between ticks and publishing the results to g_system and g_runState.
 */
#include "shell/frame_clock.h"

#include "platform/kit.h"
#include "state/run_state.h"
#include "state/system_state.h"

FrameClockState g_frameClock;

int32_t TickFrameClock(bool countCycle) {
  FrameClockState& c = g_frameClock;
  const int64_t now = platform::HasKit() ? platform::TheKit().clock().NowMillis() : 0;
  if (!c.started) {
    c.started = true;
    c.bucketStart = c.secondStart = now;
  }
  if (countCycle) {
    ++c.cycleCount;
    if (now - c.bucketStart >= 500) {
      // The two buckets are overwritten in turn; 30 cycles in each half second add up to a rate of
      // 60.
      c.buckets[c.nextBucket] = c.cycleCount;
      c.nextBucket ^= 1;
      c.cycleCount = 0;
      c.bucketStart = now;
    }
  }
  if (now - c.secondStart >= 1000) {
    const int64_t seconds = (now - c.secondStart) / 1000;
    g_system.playSeconds += static_cast<int32_t>(seconds);
    // Moves on by whole seconds only, so the remainder is not lost: after 2300 ms, 2 seconds are
    // added and 300 ms carry over.
    c.secondStart += seconds * 1000;
  }
  g_runState.secondStart = static_cast<int32_t>(c.secondStart);
  g_system.secondMillis = static_cast<int32_t>(now - c.secondStart);
  g_system.measuredFps = c.buckets[0] + c.buckets[1];
  return g_system.measuredFps;
}

void ResetFrameClock() { g_frameClock = FrameClockState(); }
