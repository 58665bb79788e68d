/*
 * Assembles Standard MIDI Files in memory. An SmfTrack collects events through chained calls, each
 * writing its delta time and then the event's bytes, in the order called. WriteSmf puts the file
 * header before the finished tracks and gives each its own chunk header. HeldNote shows the whole
 * path for a single note.
 */
#pragma once
// Writes small Standard MIDI Files: for the demo's music and for the tests.
#include <cstdint>
#include <string>
#include <vector>


class SmfTrack {
 public:
  SmfTrack& Tempo(uint32_t delta, uint32_t microsPerQuarter) {
    Delta(delta);
    // The tempo is three bytes, high byte first: 500000 becomes 07 A1 20.
    Bytes({0xFF, 0x51, 0x03, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8), uint8_t(microsPerQuarter)});
    return *this;
  }
  SmfTrack& Program(uint32_t delta, int channel, int program) {
    Delta(delta);
    // The channel shares a byte with the event type, so it must be 0 to 15.
    Bytes({uint8_t(0xC0 | channel), uint8_t(program)});
    return *this;
  }
  SmfTrack& NoteOn(uint32_t delta, int channel, int key, int velocity = 100) {
    Delta(delta);
    Bytes({uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
    return *this;
  }
  SmfTrack& NoteOff(uint32_t delta, int channel, int key) {
    Delta(delta);
    Bytes({uint8_t(0x80 | channel), uint8_t(key), 0});
    return *this;
  }
  // Any event (or run of events) as its bytes, after `delta`.
  SmfTrack& Raw(uint32_t delta, const std::vector<uint8_t>& bytes) {
    Delta(delta);
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Must come last in every track, since WriteSmf does not add the end event.
  SmfTrack& End(uint32_t delta = 0) {
    Delta(delta);
    Bytes({0xFF, 0x2F, 0x00});
    return *this;
  }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  void Delta(uint32_t value) {
    uint8_t groups[4];
    int count = 0;
    // Splits the value into groups of seven bits, lowest first, then writes them highest first
    // with the top bit set on all but the last: 960 becomes 87 40. Zero still gives one byte. Four
    // groups hold 28 bits; higher ones are dropped.
    do {
      groups[count++] = value & 0x7F;
      value >>= 7;
    } while (value != 0 && count < 4);
    for (int i = count - 1; i >= 0; --i) data_.push_back(groups[i] | (i > 0 ? 0x80 : 0));
  }
  void Bytes(std::initializer_list<uint8_t> bytes) { data_.insert(data_.end(), bytes); }
  std::vector<uint8_t> data_;
};

// Format 0 is for a single track. Division is the number of ticks in a quarter note.
inline std::vector<uint8_t> WriteSmf(const std::vector<SmfTrack>& tracks, uint16_t division = 480, int format = 1) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(format), uint8_t(tracks.size() >> 8),
                               uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)};
  for (const SmfTrack& track : tracks) {
    // The chunk's length comes before its data, so the track must be complete by now.
    const uint32_t size = static_cast<uint32_t>(track.data().size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    file.insert(file.end(), track.data().begin(), track.data().end());
  }
  return file;
}

// One note held on `program` for `seconds` at 120 beats a minute (480 ticks a
// beat, so 960 ticks a second).
inline std::vector<uint8_t> HeldNote(int key, int program, int seconds, int channel = 0) {
  SmfTrack track;
  // Three seconds make a delta of 2880 ticks before the note's end.
  track.Tempo(0, 500000).Program(0, channel, program).NoteOn(0, channel, key).NoteOff(960 * seconds, channel, key).End();
  return WriteSmf({track}, 480, 0);
}

