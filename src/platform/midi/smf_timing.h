#pragma once
// The timing of a Standard MIDI File: its tick division and tempo map, read
// from all tracks, so positions in milliseconds convert to ticks and back.
// Reads are bounds-checked; a damaged file gives nullopt and a reason.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SmfTiming {
 public:
  static std::optional<SmfTiming> Read(const uint8_t* bytes, size_t size, std::string& error);

  int Format() const { return format_; }
  int TrackCount() const { return tracks_; }
  int64_t TotalTicks() const { return totalTicks_; }
  int64_t LengthMs() const { return TicksToMs(totalTicks_); }
  int64_t TicksToMs(int64_t ticks) const;
  int64_t MsToTicks(int64_t ms) const;

 private:
  struct TempoChange {
    int64_t tick;
    int64_t microsPerQuarter;
    double startMicros;  // from the start of the piece to `tick`
  };
  // Microseconds from `tempo`'s start to `tick`, at that tempo.
  double StretchMicros(const TempoChange& tempo, int64_t tick) const;
  // Microseconds from the start to `tick`, using the tempo in force there.
  double MicrosAt(int64_t tick) const;

  int format_ = 0;
  int tracks_ = 0;
  int ticksPerQuarter_ = 480;   // musical division
  double ticksPerSecond_ = 0;   // SMPTE division; 0 when musical
  int64_t totalTicks_ = 0;
  std::vector<TempoChange> tempos_;  // by tick, never empty once read; the first at tick 0
};

}  // namespace platform
