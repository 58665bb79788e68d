#include "platform/midi/smf_timing.h"

#include <gtest/gtest.h>

#include "builder/smf_writer.h"

namespace platform {
namespace {

using ::SmfTrack;
using ::WriteSmf;

SmfTiming ReadOk(const std::vector<uint8_t>& file) {
  std::string error;
  auto timing = SmfTiming::Read(file.data(), file.size(), error);
  EXPECT_TRUE(timing) << error;
  return timing.value_or(SmfTiming());
}

TEST(SmfTiming, WithoutATempoEventABeatIsHalfASecond) {
  SmfTrack track;
  track.NoteOn(0, 0, 60).NoteOff(1920, 0, 60).End();
  const SmfTiming timing = ReadOk(WriteSmf({track}));
  EXPECT_EQ(timing.TotalTicks(), 1920);
  EXPECT_EQ(timing.LengthMs(), 2000);
  EXPECT_EQ(timing.MsToTicks(500), 480);
}

TEST(SmfTiming, TempoChangesInAnyTrackShapeTheMap) {
  // Track 1: 120 bpm, then at tick 960 60 bpm. Track 2 holds the notes.
  SmfTrack tempo, notes;
  tempo.Tempo(0, 500000).Tempo(960, 1000000).End();
  notes.NoteOn(0, 0, 60).NoteOff(1920, 0, 60).End();
  const SmfTiming timing = ReadOk(WriteSmf({tempo, notes}));
  EXPECT_EQ(timing.TrackCount(), 2);
  EXPECT_EQ(timing.TicksToMs(960), 1000);   // first second at 120 bpm
  EXPECT_EQ(timing.TicksToMs(1440), 2000);  // then one beat of a second
  EXPECT_EQ(timing.LengthMs(), 3000);
  for (int64_t ms : {0, 250, 999, 1000, 1500, 2999}) EXPECT_NEAR(timing.TicksToMs(timing.MsToTicks(ms)), ms, 2) << ms;
}

TEST(SmfTiming, AStartInsideAManyTempoMapLandsOnItsTick) {
  // Every 100 ticks the tempo alternates between 100 ms and 300 ms a beat
  // (480 ticks): each pair of stretches lasts 20.8333 + 62.5 ms.
  SmfTrack tempo;
  tempo.Tempo(0, 100000);
  for (int i = 1; i < 400; ++i) tempo.Tempo(100, i % 2 ? 300000 : 100000);
  tempo.End(100);
  const SmfTiming timing = ReadOk(WriteSmf({tempo}));
  EXPECT_EQ(timing.TotalTicks(), 40000);
  EXPECT_EQ(timing.LengthMs(), 16666);  // 200 pairs of 83.333 ms
  EXPECT_EQ(timing.MsToTicks(0), 0);
  EXPECT_EQ(timing.MsToTicks(510), 1248);  // six pairs, then 10 ms of a fast stretch: 48 ticks
  EXPECT_EQ(timing.MsToTicks(10010), 24048);
  EXPECT_EQ(timing.MsToTicks(60000), 109333) << "past the last change, at its tempo";
  for (int64_t ms = 0; ms < 16666; ms += 97) EXPECT_NEAR(timing.TicksToMs(timing.MsToTicks(ms)), ms, 1) << ms;
}

TEST(SmfTiming, ALongSlowPieceKeepsItsLengthInRange) {
  // The longest deltas at the slowest tempo and one tick a beat: some 9.4e18
  // ms, past what a signed 64-bit count holds. The length stays a large
  // positive count; nothing wraps.
  SmfTrack track;
  track.Tempo(0, 0xFFFFFF);
  std::vector<uint8_t> programs = {0xC0, 0};
  for (int i = 0; i < (1 << 21) + 4096; ++i) programs.insert(programs.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0});
  track.Raw(0, programs).End();
  const SmfTiming timing = ReadOk(WriteSmf({track}, 1));
  EXPECT_GT(timing.TotalTicks(), int64_t{1} << 49);
  EXPECT_GT(timing.LengthMs(), int64_t{9'000'000'000'000'000'000});
  EXPECT_GT(timing.TicksToMs(INT64_MAX), int64_t{9'000'000'000'000'000'000});
  EXPECT_EQ(timing.MsToTicks(INT64_MAX), 549'755'846'656'002) << "9.2e21 microseconds at 16.8 s a tick";
}

TEST(SmfTiming, SmpteDivisionCountsTicksPerSecond) {
  SmfTrack track;
  track.NoteOn(0, 0, 60).NoteOff(2500, 0, 60).End();
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
  const SmfTiming timing = ReadOk(WriteSmf({track}, static_cast<uint16_t>((0x100 - 25) << 8 | 40)));
  EXPECT_EQ(timing.LengthMs(), 2500);
  EXPECT_EQ(timing.MsToTicks(1000), 1000);
}

TEST(SmfTiming, RunningStatusAndOtherChunksAreRead) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                               'X', 'T', 'R', 'A', 0, 0, 0, 2, 1, 2,
                               'M', 'T', 'r', 'k', 0, 0, 0, 12,
                               0x00, 0x90, 60, 100,  // note on
                               0x83, 0x60, 60, 0,    // running status, 480 ticks later
                               0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(ReadOk(file).TotalTicks(), 480);
}

// Each kind of event takes its own number of bytes: one misread shifts every
// delta after it. The event stands first in a track that then waits a beat,
// halves the tempo, waits a beat and ends: 960 ticks, 1.5 seconds.
struct EventKind {
  const char* name;
  std::vector<uint8_t> bytes;  // the event, after a delta of 0
  friend void PrintTo(const EventKind& c, std::ostream* os) { *os << c.name; }
};

class SmfTimingEventKinds : public ::testing::TestWithParam<EventKind> {};

TEST_P(SmfTimingEventKinds, AreSkippedByTheirLength) {
  SmfTrack track;
  track.Raw(0, GetParam().bytes).Tempo(480, 1000000).End(480);
  const SmfTiming timing = ReadOk(WriteSmf({track}));
  EXPECT_EQ(timing.TotalTicks(), 960) << "where the piece loops";
  EXPECT_EQ(timing.LengthMs(), 1500);
  EXPECT_EQ(timing.MsToTicks(1000), 720) << "a start one second in";
  EXPECT_EQ(timing.TicksToMs(720), 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SmfTimingEventKinds,
    ::testing::Values(EventKind{"NoteOff", {0x80, 60, 0}}, EventKind{"NoteOn", {0x91, 60, 100}},
                      EventKind{"KeyPressure", {0xA2, 60, 40}}, EventKind{"Controller", {0xB3, 7, 100}},
                      EventKind{"Program", {0xC4, 5}}, EventKind{"ChannelPressure", {0xD5, 0x40}},
                      EventKind{"PitchBend", {0xE6, 0x00, 0x40}},
                      EventKind{"ChannelPressureRunning", {0xD0, 0x40, 0x00, 0x41, 0x00, 0x42}},
                      EventKind{"ProgramRunning", {0xC0, 5, 0x00, 6}},
                      EventKind{"PitchBendRunning", {0xE0, 0x00, 0x40, 0x00, 0x7F, 0x7F}},
                      EventKind{"Meta", {0xFF, 0x01, 3, 'a', 'b', 'c'}},
                      EventKind{"Sysex", {0xF0, 3, 0x7E, 0x7F, 0xF7}}, EventKind{"SysexEscape", {0xF7, 2, 0xF3, 0x01}}),
    [](const ::testing::TestParamInfo<EventKind>& info) { return std::string(info.param.name); });

struct DamagedSmf {
  const char* name;
  std::vector<uint8_t> bytes;
  friend void PrintTo(const DamagedSmf& c, std::ostream* os) { *os << c.name; }
};

class SmfTimingDamaged : public ::testing::TestWithParam<DamagedSmf> {};

TEST_P(SmfTimingDamaged, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(SmfTiming::Read(GetParam().bytes.data(), GetParam().bytes.size(), error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SmfTimingDamaged,
    ::testing::Values(
        DamagedSmf{"Empty", {}}, DamagedSmf{"NotMidi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}},
        DamagedSmf{"HeaderCut", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0}},
        DamagedSmf{"NoTracks", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0}},
        DamagedSmf{"TrackLongerThanFile",
                   {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0x10, 0, 0}},
        DamagedSmf{"DataWithoutStatus",
                   {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0, 60, 100}},
        DamagedSmf{"EndlessDelta", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0,
                                    0, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        DamagedSmf{"MetaLongerThanTrack", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k',
                                           0, 0, 0, 4, 0, 0xFF, 0x01, 0x40}},
        DamagedSmf{"ZeroDivision", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<DamagedSmf>& info) { return std::string(info.param.name); });

TEST(SmfTiming, EveryTruncationIsHandled) {
  SmfTrack tempo, notes;
  tempo.Tempo(0, 400000).Tempo(100, 600000).End();
  notes.Program(0, 0, 5).NoteOn(0, 0, 60).NoteOff(480, 0, 60).End();
  const std::vector<uint8_t> file = WriteSmf({tempo, notes});
  // A cut inside a chunk leaves it longer than what is left of the file: it
  // is refused with a reason. A cut that leaves whole tracks and less than a
  // chunk header after them reads the whole tracks (here the tempo track
  // alone, 100 ticks long).
  // No cut is read past its end (the sanitizer build checks that too).
  const size_t tempoTrackEnd = 14 + 8 + (static_cast<size_t>(file[20]) << 8 | file[21]);
  for (size_t size = 0; size < file.size(); ++size) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    std::string error;
    const auto timing = SmfTiming::Read(cut.data(), cut.size(), error);
    if (size < tempoTrackEnd || size >= tempoTrackEnd + 8) {
      EXPECT_FALSE(timing) << "cut to " << size << " bytes";
      EXPECT_FALSE(error.empty()) << "cut to " << size << " bytes";
    } else {
      ASSERT_TRUE(timing) << "cut to " << size << " bytes: " << error;
      EXPECT_EQ(timing->TotalTicks(), 100) << "cut to " << size << " bytes";
    }
  }
  std::string error;
  EXPECT_TRUE(SmfTiming::Read(file.data(), file.size(), error)) << error;
}

}  // namespace
}  // namespace platform
