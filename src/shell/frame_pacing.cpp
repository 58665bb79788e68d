#include "shell/frame_pacing.h"

#include <algorithm>

#include "platform/time/clock.h"

void FramePacing::Start(int32_t frameMultiplier, int64_t nowMs) {
  speedAccumulator = 0;
  baseStampMs = nowMs;
  const int32_t period = static_cast<int32_t>(frameMultiplier * 16.6 + 0.5);
  periodMs = nominalPeriodMs = period;
  threePeriodMs = static_cast<int32_t>(frameMultiplier * 16.6 * 3 + 0.5);
  lastDurations = {period, period, period};
  skipCounter = 0;
  lateness = 0;
}

void FramePacing::DrawWhenDue() {
  if (speedAccumulator >= 1.0f) drawThisFrame = 1;
}

void FramePacing::Cycle(platform::Clock& clock, float speedFactor, int32_t measuredFps, int32_t& latenessCarry,
                        const std::function<bool()>& pump) {
  drawThisFrame = 0;
  speedAccumulator += speedFactor;
  if (clock.NowMillis() - baseStampMs > HELD_UP_MILLIS) StartAfresh(clock, latenessCarry);
  if (measuredFps < FINE_SCHEME_RATE) {
    MillisecondScheme(clock, latenessCarry);
  } else {
    FineScheme(clock, latenessCarry, pump);
  }
  baseStampMs = clock.NowMillis();
  hiResStamp = clock.NowMicros();
}

// The time the game stood still is not made up by cycles in a hurry: this
// cycle is due now, and the ones after it follow a period apart, with the
// durations, lateness and carry of cycles that kept time.
void FramePacing::StartAfresh(platform::Clock& clock, int32_t& latenessCarry) {
  baseStampMs = clock.NowMillis() - periodMs;
  hiResStamp = clock.NowMicros() - FINE_CYCLE_MICROS;
  lastDurations = {periodMs, periodMs, periodMs};
  skipCounter = 0;
  lateness = 0;
  latenessCarry = 0;
}

void FramePacing::MillisecondScheme(platform::Clock& clock, int32_t& latenessCarry) {
  const int64_t now = clock.NowMillis();
  const int32_t sinceBase = static_cast<int32_t>(now - baseStampMs);
  const int32_t overdue = sinceBase - periodMs;
  lateness = lastDrawn == 0 ? overdue : lateness + std::max(0, overdue);
  lastDurations = {sinceBase, lastDurations[0], lastDurations[1]};
  if (lateness <= 0) {
    if (lastDrawn == 1) {
      const int32_t wait =
          std::max(0, threePeriodMs - lastDurations[0] - lastDurations[1] - lastDurations[2]);
      clock.SleepMillis(wait);
      lastDurations[0] += wait;
      latenessCarry -= wait;
    }
    DrawWhenDue();
    skipCounter = 0;
    return;
  }
  // Late: this cycle is not drawn, unless the last one was not drawn either.
  ++skipCounter;
  if (skipCounter > 1) {
    DrawWhenDue();
    skipCounter = 0;
    lateness = 0;
  }
}

void FramePacing::FineScheme(platform::Clock& clock, int32_t& latenessCarry, const std::function<bool()>& pump) {
  const int32_t sinceBase = static_cast<int32_t>(clock.NowMillis() - baseStampMs);
  lastDurations = {sinceBase, lastDurations[0], lastDurations[1]};
  clock.SleepMillis(std::max(0, latenessCarry - sinceBase + 16));
  // The last part of the cycle in short steps, processing window messages.
  for (;;) {
    const int64_t remaining = FINE_CYCLE_MICROS - (clock.NowMicros() - hiResStamp);
    if (remaining < 0) break;
    if (pump && !pump()) break;
    clock.SleepMicros(std::min<int64_t>(remaining + 1, 500));
  }
  lateness = 0;
  latenessCarry = 0;
  DrawWhenDue();
}
