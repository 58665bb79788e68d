#include "platform/midi/smf_timing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr int64_t kDefaultMicrosPerQuarter = 500000;  // 120 beats a minute

// A count of ticks or milliseconds worked out in floating point, held to
// 0..what an int64_t holds: a long piece at a slow tempo can pass it.
int64_t ToInt64(double value) {
  constexpr double kLimit = 9.2e18;  // just under 2^63
  return static_cast<int64_t>(std::clamp(value, 0.0, kLimit));
}

// A bounds-checked reader over one chunk.
class ByteCursor {
 public:
  ByteCursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool AtEnd() const { return position_ >= size_; }
  size_t Left() const { return size_ - position_; }
  bool Skip(size_t count) {
    if (count > Left()) return false;
    position_ += count;
    return true;
  }
  bool Byte(uint8_t& value) {
    if (AtEnd()) return false;
    value = bytes_[position_++];
    return true;
  }
  bool Peek(uint8_t& value) const {
    if (AtEnd()) return false;
    value = bytes_[position_];
    return true;
  }
  bool BigEndian(int bytes, uint32_t& value) {
    value = 0;
    for (int i = 0; i < bytes; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      value = value << 8 | b;
    }
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool VarLength(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  const uint8_t* Here() const { return bytes_ + position_; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t position_ = 0;
};

// Walks one track's events; records its tempo changes and end tick.
bool ReadTrack(ByteCursor track, std::vector<std::pair<int64_t, int64_t>>& tempos, int64_t& endTick) {
  int64_t tick = 0;
  uint8_t running = 0;
  while (!track.AtEnd()) {
    uint32_t delta;
    if (!track.VarLength(delta)) return false;
    tick += delta;
    uint8_t status;
    if (!track.Peek(status)) return false;
    if (status & 0x80) {
      track.Skip(1);
    } else if (running != 0) {
      status = running;  // running status: this byte is data
    } else {
      return false;
    }
    if (status == 0xFF) {
      uint8_t type;
      uint32_t length;
      if (!track.Byte(type) || !track.VarLength(length) || length > track.Left()) return false;
      if (type == 0x51 && length == 3) {
        const uint8_t* data = track.Here();
        const int64_t micros = data[0] << 16 | data[1] << 8 | data[2];
        if (micros > 0) tempos.emplace_back(tick, micros);
      }
      track.Skip(length);
      if (type == 0x2F) break;  // end of track
      running = 0;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!track.VarLength(length) || !track.Skip(length)) return false;
      running = 0;
    } else if (status >= 0xF0) {
      return false;  // system messages other than sysex do not belong in a file
    } else {
      const int kind = status & 0xF0;
      if (!track.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2)) return false;
      running = status;
    }
  }
  endTick = std::max(endTick, tick);
  return true;
}

}  // namespace

std::optional<SmfTiming> SmfTiming::Read(const uint8_t* bytes, size_t size, std::string& error) {
  error = "damaged MIDI file";
  if (bytes == nullptr) return std::nullopt;
  ByteCursor file(bytes, size);
  uint32_t headerLength, format, tracks, division;
  if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0) {
    error = "not a Standard MIDI File";
    return std::nullopt;
  }
  file.Skip(4);
  if (!file.BigEndian(4, headerLength) || headerLength < 6 || !file.BigEndian(2, format) ||
      !file.BigEndian(2, tracks) || !file.BigEndian(2, division) || !file.Skip(headerLength - 6))
    return std::nullopt;
  if (format > 2 || tracks == 0 || division == 0) return std::nullopt;

  SmfTiming timing;
  timing.format_ = static_cast<int>(format);
  timing.tracks_ = static_cast<int>(tracks);
  if (division & 0x8000) {
    const int framesPerSecond = -static_cast<int8_t>(division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (framesPerSecond <= 0 || ticksPerFrame == 0) return std::nullopt;
    timing.ticksPerSecond_ = (framesPerSecond == 29 ? 29.97 : framesPerSecond) * ticksPerFrame;
  } else {
    timing.ticksPerQuarter_ = static_cast<int>(division);
  }

  std::vector<std::pair<int64_t, int64_t>> tempos;
  uint32_t found = 0;
  while (found < tracks && file.Left() >= 8) {
    const bool isTrack = std::memcmp(file.Here(), "MTrk", 4) == 0;
    file.Skip(4);
    uint32_t length;
    file.BigEndian(4, length);
    if (length > file.Left()) return std::nullopt;
    if (isTrack) {
      if (!ReadTrack(ByteCursor(file.Here(), length), tempos, timing.totalTicks_)) return std::nullopt;
      ++found;
    }
    file.Skip(length);  // unknown chunks are skipped
  }
  if (found == 0) return std::nullopt;

  std::stable_sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  timing.tempos_.push_back({0, kDefaultMicrosPerQuarter, 0.0});
  for (const auto& [tick, micros] : tempos) {
    if (tick == timing.tempos_.back().tick) timing.tempos_.back().microsPerQuarter = micros;
    else timing.tempos_.push_back({tick, micros, 0.0});
  }
  // Where each tempo starts in time, in one walk of the map: a position
  // converts either way by a search, whatever the count of tempo changes.
  for (size_t i = 1; i < timing.tempos_.size(); ++i) {
    const TempoChange& before = timing.tempos_[i - 1];
    timing.tempos_[i].startMicros = before.startMicros + timing.StretchMicros(before, timing.tempos_[i].tick);
  }
  error.clear();
  return timing;
}

double SmfTiming::StretchMicros(const TempoChange& tempo, int64_t tick) const {
  return static_cast<double>(tick - tempo.tick) * tempo.microsPerQuarter / ticksPerQuarter_;
}

double SmfTiming::MicrosAt(int64_t tick) const {
  if (ticksPerSecond_ > 0) return tick * 1e6 / ticksPerSecond_;
  // The last tempo that starts before `tick`.
  const auto after = std::lower_bound(tempos_.begin(), tempos_.end(), tick,
                                      [](const TempoChange& tempo, int64_t t) { return tempo.tick < t; });
  if (after == tempos_.begin()) return 0.0;
  const TempoChange& tempo = *(after - 1);
  return tempo.startMicros + StretchMicros(tempo, tick);
}

int64_t SmfTiming::TicksToMs(int64_t ticks) const {
  return ToInt64(MicrosAt(std::max<int64_t>(0, ticks)) / 1000.0);
}

int64_t SmfTiming::MsToTicks(int64_t ms) const {
  const double micros = std::max<int64_t>(0, ms) * 1000.0;
  if (ticksPerSecond_ > 0) return ToInt64(std::round(micros * ticksPerSecond_ / 1e6));
  if (tempos_.empty()) return 0;
  // The last tempo that starts at or before `micros` (the first starts at 0).
  const auto after = std::upper_bound(tempos_.begin() + 1, tempos_.end(), micros,
                                      [](double m, const TempoChange& tempo) { return m < tempo.startMicros; });
  const TempoChange& tempo = *(after - 1);
  const int64_t into = ToInt64(std::round((micros - tempo.startMicros) * ticksPerQuarter_ / tempo.microsPerQuarter));
  return tempo.tick > INT64_MAX - into ? INT64_MAX : tempo.tick + into;
}

}  // namespace platform
