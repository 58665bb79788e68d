#pragma once
// The pacing of the frame loop: holds the game at N periods of 1/60 s. Below
// a measured rate of 54 cycles a second a millisecond scheme waits and skips
// late frames (never two skipped draws in a row); from 54 a finer scheme
// waits on the microsecond clock and never skips. Independently, the speed
// accumulator (the speed factor added up each cycle) lets only every first,
// second or fourth cycle draw. A cycle that comes far later than due (the
// game stood still in a box waiting for the player, or the window stalled)
// does not make up the lost time: the schedule starts afresh from it.
#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class Clock;
}

inline constexpr int32_t FINE_SCHEME_RATE = 54;
inline constexpr int64_t FINE_CYCLE_MICROS = 16650;
// Later than this since the last cycle, the game was held up.
inline constexpr int64_t HELD_UP_MILLIS = 250;

struct FramePacing {
  uint8_t drawThisFrame = 0;
  float speedAccumulator = 0;
  int64_t baseStampMs = 0;
  int32_t periodMs = 16;
  int32_t nominalPeriodMs = 16;
  int32_t threePeriodMs = 49;
  std::array<int32_t, 3> lastDurations = {16, 16, 16};  // newest first
  int64_t hiResStamp = 0;
  uint8_t lastDrawn = 0;
  // Local to the loop: late cycles in a row, and the lateness in milliseconds.
  int32_t skipCounter = 0;
  int32_t lateness = 0;

  // Start of a frame loop: the periods of `frameMultiplier` 1/60-second
  // frames, the stamps at `nowMs`, no lateness.
  void Start(int32_t frameMultiplier, int64_t nowMs);

  // One cycle's pacing: adds `speedFactor` to the accumulator, waits as the
  // scheme of `measuredFps` asks and decides drawThisFrame. `latenessCarry`
  // is the run state's carry. A cycle held up for more than HELD_UP_MILLIS
  // runs at once, and the schedule goes on from it. `pump` processes window messages during the
  // fine wait and answers false once the window is closing. Ends with the
  // stamps taken again.
  void Cycle(platform::Clock& clock, float speedFactor, int32_t measuredFps, int32_t& latenessCarry,
             const std::function<bool()>& pump);

 private:
  void MillisecondScheme(platform::Clock& clock, int32_t& latenessCarry);
  void FineScheme(platform::Clock& clock, int32_t& latenessCarry, const std::function<bool()>& pump);
  void DrawWhenDue();
  void StartAfresh(platform::Clock& clock, int32_t& latenessCarry);
};
