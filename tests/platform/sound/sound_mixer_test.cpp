#include "platform/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/learned_sound_files.h"
#include "platform/sound/sound_time.h"
#include "platform/system/step_stops.h"

#include "decoded_as_read.h"
#include "mixer_test_support.h"
#include "sound_fixtures.h"

namespace platform {
namespace {

using testing::ConstantStream;
using testing::CountingSamples;
using testing::FrameOf;
using testing::RenderLeft;
using testing::SoundingFrames;

constexpr int kRate = testing::MixerTest::kRate;

using SoundMixerTest = testing::MixerTest;

// ---- Playing ----

TEST_F(SoundMixerTest, PlaysEveryFrameUnchangedAtFullVolumeAndNativeRate) {
  const int sound = Counting(100);
  ASSERT_GT(sound, 0);
  mixer.Play(sound, PlayMode::Once, true);
  const std::vector<float> out = RenderLeft(mixer, 150);
  for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(out[i], CountingSamples(100)[i]) << i;
  for (int i = 100; i < 150; ++i) ASSERT_EQ(out[i], 0.0f);
}

TEST_F(SoundMixerTest, IsPlayingAnswersAtOnceAndDropsWhenTheSoundEnds) {
  const int sound = Counting(100);
  EXPECT_EQ(mixer.IsPlaying(sound), 0);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_EQ(mixer.IsPlaying(sound), 1);  // before the audio thread has run
  RenderLeft(mixer, 60);
  EXPECT_EQ(mixer.IsPlaying(sound), 1);
  RenderLeft(mixer, 60);
  EXPECT_EQ(mixer.IsPlaying(sound), 0);
  EXPECT_EQ(mixer.IsPlaying(12345), -1);
}

TEST_F(SoundMixerTest, ReplayingAfterTheEndIsPlayingAgainAtOnce) {
  const int sound = Counting(10);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, 20);
  ASSERT_EQ(mixer.IsPlaying(sound), 0);
  mixer.Play(sound, PlayMode::Once, false);
  EXPECT_EQ(mixer.IsPlaying(sound), 1);
  EXPECT_EQ(FrameOf(RenderLeft(mixer, 1)[0]), 0);  // an ended sound starts over
}

// Heard to its last frame and stopped before the mixer saw its end: its
// position is the end, and a play from there starts it over.
TEST_F(SoundMixerTest, ASoundStoppedAtItsEndPlaysAgainFromItsStart) {
  const int sound = Counting(10);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, 10);
  mixer.Stop(sound);
  mixer.Play(sound, PlayMode::Once, false);
  EXPECT_EQ(FrameOf(RenderLeft(mixer, 1)[0]), 0);
}

TEST_F(SoundMixerTest, PlayingAPlayingSoundFromTheStartRestartsIt) {
  const int sound = Counting(100);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, 40);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_EQ(FrameOf(RenderLeft(mixer, 1)[0]), 0);
}

TEST_F(SoundMixerTest, StopKeepsThePositionForAPlayFromTheCurrentPosition) {
  const int sound = Counting(100);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, 30);
  mixer.Stop(sound);
  EXPECT_EQ(mixer.IsPlaying(sound), 0);
  EXPECT_EQ(SoundingFrames(RenderLeft(mixer, 20)), 0);
  mixer.Play(sound, PlayMode::Once, false);
  EXPECT_EQ(FrameOf(RenderLeft(mixer, 1)[0]), 30);
}

TEST_F(SoundMixerTest, StopOfABadHandleIsHarmless) {
  EXPECT_FALSE(mixer.Stop(999));
  EXPECT_FALSE(mixer.Play(-1, PlayMode::Once, true));
}

// ---- Positions and times ----

TEST_F(SoundMixerTest, SetPositionIsSeenAtOnceAndTheNextPlayStartsThere) {
  const int sound = Counting(kRate);  // one second
  EXPECT_EQ(mixer.TotalTimeMs(sound), 1000);
  mixer.SetPositionMs(sound, 250);
  EXPECT_EQ(mixer.CurrentTimeMs(sound), 250);
  mixer.Play(sound, PlayMode::Once, false);
  EXPECT_EQ(FrameOf(RenderLeft(mixer, 1)[0]), kRate / 4);
}

TEST_F(SoundMixerTest, CurrentTimeFollowsRendering) {
  const int sound = Counting(kRate);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_EQ(mixer.CurrentTimeMs(sound), 0);
  RenderLeft(mixer, kRate / 2);
  EXPECT_EQ(mixer.CurrentTimeMs(sound), 500);
}

TEST_F(SoundMixerTest, TimesOfABadHandleAreMinusOne) {
  EXPECT_EQ(mixer.CurrentTimeMs(77), -1);
  EXPECT_EQ(mixer.TotalTimeMs(77), -1);
  EXPECT_EQ(mixer.SourceRate(77), -1);
}

TEST(SoundTime, FramesAndMillisecondsNeverWrap) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  const struct {
    int64_t frames;
    int rate;
    int64_t ms;
  } toMs[] = {
      {44100, 44100, 1000},        {44099, 44100, 999},  {1, 48000, 0},  {-5, 44100, 0},
      {100, 0, 0},                 {100, -1, 0},         {kMost, 1000, kMost},
      {kMost, 44100, kMost / 44100 * 1000 + kMost % 44100 * 1000 / 44100},
      {kMost, 1, kMost},           {kMost / 1000, 1, kMost / 1000 * 1000},  {kMost / 1000 + 1, 1, kMost},
  };
  for (const auto& c : toMs) EXPECT_EQ(FramesToMs(c.frames, c.rate), c.ms) << c.frames << " at " << c.rate;
  const struct {
    int64_t ms;
    int rate;
    int64_t frames;
  } toFrames[] = {
      {1000, 44100, 44100}, {999, 44100, 44055}, {-1, 44100, 0}, {5, 0, 0}, {kMost, 48000, kMost},
      {kMost / 47, 48000, kMost},  {kMost / 48000 * 1000, 48000, kMost / 48000 * 48000},
  };
  for (const auto& c : toFrames) EXPECT_EQ(MsToFrames(c.ms, c.rate), c.frames) << c.ms << " at " << c.rate;
}

// ---- The lengths of sound files ----

// A WAV file of `frames` frames read from a source that counts the bytes
// read of it, known as `identity`.
class CountedBytes final : public ByteSource {
 public:
  CountedBytes(std::vector<uint8_t> bytes, int64_t& read) : bytes_(std::move(bytes)), read_(read) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    bytes = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - offset, 0, bytes);
    if (bytes > 0) std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    read_ += bytes;
    return bytes;
  }

 private:
  std::vector<uint8_t> bytes_;
  int64_t& read_;
};

SoundFile CountedFile(std::vector<uint8_t> bytes, const FileIdentity& identity, int64_t& read) {
  const auto size = static_cast<int64_t>(bytes.size());
  std::unique_ptr<FileStream> file = FileStream::FromSource(std::make_unique<CountedBytes>(std::move(bytes), read), size);
  file->SetIdentity(identity);
  return file;
}

std::vector<uint8_t> SilentWav(uint32_t frames) {
  std::vector<uint8_t> bytes = testing::MonoWavHeader(frames, kRate);
  bytes.resize(bytes.size() + 2 * size_t{frames});
  return bytes;
}

TEST_F(SoundMixerTest, AFilesLengthIsLearnedOnceForTheFileItIsAndSoIsAFailure) {
  int64_t read = 0;
  const FileIdentity tone{1, 2, 0}, junk{1, 3, 5};
  EXPECT_EQ(mixer.LengthOfFile(CountedFile(SilentWav(2 * kRate), tone, read)).frames, 2 * kRate);
  EXPECT_GT(read, 0);
  EXPECT_EQ(mixer.LengthOfFile(CountedFile(std::vector<uint8_t>(100, 'x'), junk, read)).Known(), false);
  // Asked again, through streams of their own (another name reaching the
  // same file), neither is read.
  read = 0;
  const LearnedLength again = mixer.LengthOfFile(CountedFile(SilentWav(2 * kRate), tone, read));
  EXPECT_EQ(again.frames, 2 * kRate);
  EXPECT_EQ(again.rate, kRate);
  const LearnedLength failed = mixer.LengthOfFile(CountedFile(std::vector<uint8_t>(100, 'x'), junk, read));
  EXPECT_FALSE(failed.Known());
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(read, 0) << "a length kept was measured again";
  EXPECT_EQ(mixer.Learned().Learned(), 2);
  // A sound loaded from a file of its own keeps its length for the file
  // after it is let go of.
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  const FileIdentity loaded{1, 4, 0};
  const int sound = mixer.Load(CountedFile(SilentWav(kRate), loaded, read));
  ASSERT_GE(sound, 0);
  EXPECT_EQ(mixer.TotalTimeMs(sound), 1000);
  mixer.ReleaseHandle(sound);
  read = 0;
  EXPECT_EQ(mixer.LengthOfFile(CountedFile(SilentWav(kRate), loaded, read)).frames, kRate);
  EXPECT_EQ(read, 0);
  mixer.ForgetLearned();
  EXPECT_EQ(mixer.Learned().Count(), 0u);
  EXPECT_EQ(mixer.LengthOfFile(CountedFile(SilentWav(kRate), loaded, read)).frames, kRate);
  EXPECT_GT(read, 0);
}

TEST(LearnedSoundFiles, KeepsAtMostItsCountForgettingWhatWasAskedLeastLately) {
  LearnedSoundFiles learned;
  const auto file = [](size_t i) { return FileIdentity{7, i, i % 3}; };
  for (size_t i = 0; i <= LearnedSoundFiles::kMostKept; ++i)
    learned.KeepLength(file(i), LearnedLength{int64_t(i) + 1, 100, {}});
  EXPECT_EQ(learned.Count(), LearnedSoundFiles::kMostKept);
  EXPECT_FALSE(learned.FindLength(file(0)));
  ASSERT_TRUE(learned.FindLength(file(1)));
  EXPECT_EQ(learned.FindLength(file(LearnedSoundFiles::kMostKept))->frames, int64_t(LearnedSoundFiles::kMostKept) + 1);
  // Kept again, a file replaces what it had and takes no second place; a
  // fact of another kind joins what it has.
  learned.KeepLength(file(1), LearnedLength{0, 0, "gone"});
  learned.KeepRefusal(file(1), RefusedAs::DecodedWhole, "damaged");
  EXPECT_EQ(learned.Count(), LearnedSoundFiles::kMostKept);
  EXPECT_EQ(learned.FindLength(file(1))->error, "gone");
  EXPECT_EQ(learned.FindRefusal(file(1), RefusedAs::DecodedWhole), "damaged");
  EXPECT_FALSE(learned.FindRefusal(file(1), RefusedAs::Streamed)) << "refused as another way of keeping it";
  // A file asked for stays past any number of others, each asked once; of
  // the others, the one asked for least lately goes first.
  const size_t asked = 1, other = 2;
  for (size_t i = 0; i < 3 * LearnedSoundFiles::kMostKept; ++i) {
    ASSERT_TRUE(learned.FindRefusal(file(asked), RefusedAs::DecodedWhole)) << "forgotten after " << i << " others";
    learned.KeepRefusal(file(10'000 + i), RefusedAs::Streamed, "refused");
    if (i == 0) {
      EXPECT_FALSE(learned.FindLength(file(other))) << "the least lately asked was kept";
    }
  }
  EXPECT_EQ(learned.Count(), LearnedSoundFiles::kMostKept);
  EXPECT_EQ(learned.FindLength(file(asked))->error, "gone");
  learned.Clear();
  EXPECT_EQ(learned.Count(), 0u);
  EXPECT_EQ(learned.Bytes(), 0u);
  EXPECT_FALSE(learned.FindLength(file(5)));
}

// What opens learn can be large (an MP3's scan keeps the places of its
// frames): more files than the bytes allow keep the last ones asked for,
// within the bound.
TEST(LearnedSoundFiles, KeepsAtMostItsBytesForgettingWhatWasAskedLeastLately) {
  LearnedSoundFiles learned;
  const auto file = [](size_t i) { return FileIdentity{9, i, 0}; };
  constexpr size_t kPlaces = 4096;
  const size_t each = kPlaces * sizeof(int64_t);
  const size_t files = 2 * LearnedSoundFiles::kMostBytes / each;
  ASSERT_LT(files, LearnedSoundFiles::kMostKept) << "the count would bound them first";
  for (size_t i = 0; i < files; ++i) {
    LearnedAtOpen open;
    open.mp3Scan = Mp3Scan{int64_t(i), 1, std::vector<int64_t>(kPlaces, int64_t(i))};
    learned.KeepOpen(file(i), std::move(open));
    ASSERT_LE(learned.Bytes(), LearnedSoundFiles::kMostBytes) << "after " << i + 1 << " files";
  }
  EXPECT_LT(learned.Count(), files);
  EXPECT_GT(learned.Count(), files / 4);
  EXPECT_FALSE(learned.FindOpen(file(0)).mp3Scan) << "the oldest was kept";
  const LearnedAtOpen last = learned.FindOpen(file(files - 1));
  ASSERT_TRUE(last.mp3Scan);
  EXPECT_EQ(last.mp3Scan->samples, int64_t(files - 1));
  EXPECT_EQ(last.mp3Scan->index.size(), kPlaces);
}

// A file written again in place (the same device and inode, another size or
// time of change) is another file: nothing learned of the old one holds.
TEST(LearnedSoundFiles, AFileWrittenAgainIsAnotherFile) {
  LearnedSoundFiles learned;
  const FileIdentity before{1, 2, 0, FileStamp{100, 5, 5}};
  learned.KeepRefusal(before, RefusedAs::DecodedWhole, "damaged");
  for (const FileStamp& stamp : {FileStamp{101, 5, 5}, FileStamp{100, 6, 5}, FileStamp{100, 5, 6}}) {
    FileIdentity after = before;
    after.stamp = stamp;
    EXPECT_FALSE(learned.FindRefusal(after, RefusedAs::DecodedWhole));
    EXPECT_TRUE(after.SameFile(before));
  }
  EXPECT_TRUE(learned.FindRefusal(before, RefusedAs::DecodedWhole));
}

// A measure cut short by the program's stop (here the window closed while
// it reads) is no fault of the file's: nothing is kept of it, and the next
// ask measures it. Ogg files are stopped while their end is looked for, an
// MP3 file while it is scanned, and a packed file whose reads fail at the
// stop before any of it is read.
namespace closing {
std::atomic<bool> closed{false};
bool Heard() { return closed.load(); }
}  // namespace closing

TEST_F(SoundMixerTest, AMeasureCutShortByTheStopIsNotKeptAsTheFilesFailure) {
  const auto withZeros = [](std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() + (size_t{8} << 20), 0);
    return bytes;
  };
  const auto repeated = [](const std::vector<uint8_t>& once) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < (size_t{1} << 20)) bytes.insert(bytes.end(), once.begin(), once.end());
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    int closedAtAsk;  // 0: closed before the measure
  } cases[] = {
      {"Vorbis", withZeros(testing::Fixture("vorbis").bytes), 3},
      {"Opus", withZeros(testing::Fixture("opus").bytes), 3},
      {"MP3", repeated(testing::Fixture("mp3").bytes), 3},
      {"packed WAV", testing::CountingWav(kRate, kRate), 0},
  };
  const FileIdentity identity{3, 4, 5};
  const auto fileOf = [&identity](const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FileStream> file =
        FileStream::FromSource(std::make_unique<testing::FailingAtTheStop>(bytes), static_cast<int64_t>(bytes.size()));
    file->SetIdentity(identity);
    return SoundFile(std::move(file));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mixer.ForgetLearned();
    int asked = 0;
    closing::closed = c.closedAtAsk == 0;
    WatchSteps([&asked, &c](StoppableWork work) {
      if (work == StoppableWork::SoundDecode && ++asked == c.closedAtAsk) closing::closed = true;
    });
    HearWindowClose(&closing::Heard);
    const LearnedLength stopped = mixer.LengthOfFile(fileOf(c.bytes));
    HearWindowClose(nullptr);
    WatchSteps({});
    closing::closed = false;
    EXPECT_FALSE(stopped.Known());
    EXPECT_EQ(stopped.error, kSoundOpenStopped);
    if (c.closedAtAsk != 0) {
      EXPECT_EQ(asked, c.closedAtAsk) << "the measure went on after the stop";
    }
    EXPECT_FALSE(mixer.KnownLengthOf(identity)) << "kept as the file's failure";
    const LearnedLength measured = mixer.LengthOfFile(fileOf(c.bytes));
    EXPECT_TRUE(measured.Known()) << measured.error;
    EXPECT_TRUE(mixer.KnownLengthOf(identity));
  }
}

// ---- Loop points ----

struct MixerLoopCase {
  const char* name;
  int loopStartMs;  // -1: use frames
  int64_t startFrame, endFrame;
  int expectedStart, expectedEnd;
  friend void PrintTo(const MixerLoopCase& c, std::ostream* os) { *os << c.name; }
};

class SoundMixerLoops : public SoundMixerTest, public ::testing::WithParamInterface<MixerLoopCase> {};

TEST_P(SoundMixerLoops, TheFrameAfterTheLoopEndIsTheLoopStart) {
  const MixerLoopCase& c = GetParam();
  const int sound = Counting(800);
  if (c.loopStartMs >= 0) {
    mixer.SetLoopStartMs(sound, c.loopStartMs);
  } else {
    mixer.SetLoopStartFrames(sound, c.startFrame);
  }
  mixer.SetLoopEndFrames(sound, c.endFrame);
  mixer.Play(sound, PlayMode::Loop, true);
  const std::vector<float> out = RenderLeft(mixer, 3000);
  const int length = c.expectedEnd - c.expectedStart;
  for (int i = 0; i < 3000; ++i) {
    const int expected = i < c.expectedEnd ? i : c.expectedStart + (i - c.expectedEnd) % length;
    ASSERT_EQ(FrameOf(out[i]), expected) << "output frame " << i;
  }
  EXPECT_EQ(mixer.IsPlaying(sound), 1);
}

INSTANTIATE_TEST_SUITE_P(Points, SoundMixerLoops,
                         ::testing::Values(MixerLoopCase{"WholeSound", 0, 0, 0, 0, 800},
                                           MixerLoopCase{"StartInMs", 25, 0, 0, 200, 800},
                                           MixerLoopCase{"StartAndEndInFrames", -1, 123, 456, 123, 456},
                                           MixerLoopCase{"EndOnly", -1, 0, 301, 0, 301}),
                         [](const ::testing::TestParamInfo<MixerLoopCase>& info) { return std::string(info.param.name); });

TEST_F(SoundMixerTest, LoopPointsHoldAtOtherFrequencies) {
  // A sound at 4 kHz looping 100..300 played at several speeds: the position
  // never leaves the loop once inside it, and the sound never ends.
  for (int hz : {2000, 4000, 6000, 11025}) {
    const int sound = Counting(400, 4000);
    mixer.SetLoopStartFrames(sound, 100);
    mixer.SetLoopEndFrames(sound, 300);
    mixer.SetFrequency(sound, hz);
    mixer.Play(sound, PlayMode::Loop, true);
    for (int block = 0; block < 40; ++block) {
      RenderLeft(mixer, 97);
      const int64_t frame = mixer.CurrentTimeMs(sound) * 4;
      if (block > 20) {
        ASSERT_TRUE(frame >= 100 && frame < 300) << hz << " Hz: " << frame;
      }
    }
    EXPECT_EQ(mixer.IsPlaying(sound), 1) << hz;
    handles.Release(sound);
  }
}

// ---- Frequency ----

struct FrequencyCase {
  const char* name;
  int hz;
  double lengthFactor;
  friend void PrintTo(const FrequencyCase& c, std::ostream* os) { *os << c.name; }
};

class SoundMixerFrequency : public SoundMixerTest, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(SoundMixerFrequency, ChangesTheLengthByTheRatio) {
  const int sound = Constant(4000, 0.5f);
  mixer.SetFrequency(sound, GetParam().hz);
  EXPECT_EQ(mixer.Frequency(sound), GetParam().hz);
  EXPECT_EQ(mixer.SourceRate(sound), kRate);
  mixer.Play(sound, PlayMode::Once, true);
  const int heard = SoundingFrames(RenderLeft(mixer, 20000), 0.25f);
  EXPECT_NEAR(heard, 4000 * GetParam().lengthFactor, 40);
  EXPECT_EQ(mixer.IsPlaying(sound), 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, SoundMixerFrequency,
                         ::testing::Values(FrequencyCase{"Double", 2 * kRate, 0.5}, FrequencyCase{"Half", kRate / 2, 2.0},
                                           FrequencyCase{"OneHundredTwentyPercent", kRate * 6 / 5, 1.0 / 1.2},
                                           FrequencyCase{"Native", kRate, 1.0}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& info) { return std::string(info.param.name); });

TEST_F(SoundMixerTest, FrequencyChangesWhilePlaying) {
  const int sound = Counting(kRate);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, kRate / 4);
  mixer.SetFrequency(sound, 2 * kRate);
  RenderLeft(mixer, kRate / 4);
  EXPECT_NEAR(mixer.CurrentTimeMs(sound), 750, 10);
  mixer.SetFrequency(sound, -1);
  EXPECT_EQ(mixer.Frequency(sound), kRate);
  RenderLeft(mixer, kRate / 8);
  EXPECT_NEAR(mixer.CurrentTimeMs(sound), 875, 10);
}

TEST_F(SoundMixerTest, SoundsAtAnotherRateAreResampledToTheOutput) {
  // One second at 22050 Hz lasts one second at the output rate.
  const int sound = mixer.LoadFromSamples(std::vector<float>(22050, 0.5f), 1, 22050);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_NEAR(SoundingFrames(RenderLeft(mixer, 2 * kRate), 0.25f), kRate, 20);
}

// ---- Volume ----

TEST_F(SoundMixerTest, VolumeChangesRampInsteadOfJumping) {
  const int sound = Constant(kRate, 0.5f);
  mixer.Play(sound, PlayMode::Once, true);
  RenderLeft(mixer, 100);
  mixer.SetVolume(sound, 0);
  const std::vector<float> out = RenderLeft(mixer, 200);
  EXPECT_GT(out[0], 0.4f);          // still near the old level...
  for (int i = 1; i < 200; ++i) ASSERT_LE(std::fabs(out[i] - out[i - 1]), 0.5f / 30);  // ...no step
  EXPECT_EQ(out[199], 0.0f);        // ...and silent after a few ms
}

TEST_F(SoundMixerTest, VolumeSetBeforePlayTakesEffectFromTheFirstFrame) {
  const int sound = Constant(100, 1.0f);
  mixer.SetVolume(sound, 128);
  mixer.Play(sound, PlayMode::Once, true);
  const float expected = VolumeToGain(128, VolumeCurve::Loudness);
  EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], expected);
  EXPECT_EQ(mixer.Volume(sound), 128);
  mixer.SetVolume(sound, 1000);
  EXPECT_EQ(mixer.Volume(sound), 255);
}

TEST_F(SoundMixerTest, TheLegacyCurveAppliesToSoundsAlreadyLoaded) {
  const int sound = Constant(kRate, 1.0f);
  mixer.SetVolume(sound, 100);
  mixer.SetVolumeCurve(VolumeCurve::Legacy);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], 100.0f / 255.0f);
}

// ---- Duplicates and releasing ----

TEST_F(SoundMixerTest, DuplicatesShareTheDataButNotTheirSettings) {
  const int original = Counting(kRate);
  mixer.SetLoopStartFrames(original, 10);
  const int copy = mixer.Duplicate(original);
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, original);
  EXPECT_EQ(mixer.TotalFrames(copy), kRate);
  mixer.SetVolume(original, 0);
  mixer.SetFrequency(copy, 2 * kRate);
  mixer.Play(original, PlayMode::Once, true);
  mixer.Play(copy, PlayMode::Once, true);
  RenderLeft(mixer, 800);
  EXPECT_EQ(mixer.Frequency(original), kRate);
  EXPECT_EQ(mixer.Volume(copy), 255);
  EXPECT_EQ(mixer.CurrentTimeMs(original), 100);
  EXPECT_NEAR(mixer.CurrentTimeMs(copy), 200, 5);
  mixer.Stop(original);
  EXPECT_EQ(mixer.IsPlaying(copy), 1);
  handles.Release(original);
  EXPECT_EQ(mixer.IsPlaying(copy), 1);
  EXPECT_GT(SoundingFrames(RenderLeft(mixer, 100)), 0);
}

TEST_F(SoundMixerTest, ReleaseThroughTheRegistryStopsAndForgetsTheSound) {
  const int sound = Constant(kRate, 0.5f);
  mixer.Play(sound, PlayMode::Loop, true);
  RenderLeft(mixer, 10);
  EXPECT_TRUE(handles.Release(sound));
  EXPECT_EQ(mixer.IsPlaying(sound), -1);
  EXPECT_FALSE(handles.Release(sound));
  EXPECT_EQ(SoundingFrames(RenderLeft(mixer, 100)), 0);
}

TEST_F(SoundMixerTest, ReleaseAllStopsEverySoundAndFreesEveryHandle) {
  const int a = Constant(kRate, 0.2f), b = Constant(kRate, 0.2f);
  const int c = mixer.Duplicate(a);
  mixer.Play(a, PlayMode::Loop, true);
  mixer.Play(c, PlayMode::Loop, true);
  mixer.ReleaseAll();
  EXPECT_EQ(handles.LiveCount(), 0u);
  EXPECT_EQ(mixer.SoundCount(), 0u);
  for (int handle : {a, b, c}) EXPECT_EQ(mixer.IsPlaying(handle), -1);
  EXPECT_EQ(SoundingFrames(RenderLeft(mixer, 100)), 0);
}

TEST_F(SoundMixerTest, HandlesAreNumberedByTheKitsRegistry) {
  const int sound = Constant(10, 0.1f);
  EXPECT_EQ(handles.OwnerOf(sound), &mixer);
  EXPECT_EQ(mixer.LoadFromSamples({}, 1, kRate), -1);
  EXPECT_EQ(mixer.LoadFromSamples({0.1f}, 3, kRate), -1);
}

// ---- Streams ----

TEST_F(SoundMixerTest, AttachedStreamsAreMixedWithTheSoundsUntilDetached) {
  auto stream = std::make_shared<ConstantStream>();
  const int sound = Constant(100, 0.5f);
  mixer.AttachStream(stream);
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], 0.75f);
  mixer.DetachStream(stream);
  EXPECT_FLOAT_EQ(RenderLeft(mixer, 1)[0], 0.5f);
}

// Sounds loaded and let go of while the audio thread takes nothing (a
// device that pulls late, or never) hold nothing once let go, however many:
// their voices go with what was asked of them, and the sounds loaded
// around them keep what was asked of theirs.
TEST_F(SoundMixerTest, ASoundLetGoBeforeTheAudioThreadTookItHoldsNothing) {
  const int kept = Constant(kRate, 0.25f);
  for (int i = 0; i < 500; ++i) {
    const int passing = Constant(kRate, 0.5f);
    mixer.SetVolume(passing, 100);
    mixer.Play(passing, PlayMode::Loop, true);
    handles.Release(passing);
  }
  mixer.Play(kept, PlayMode::Loop, true);
  EXPECT_EQ(mixer.VoicesHeld(), 1u);
  const std::vector<float> out = RenderLeft(mixer, 10);
  for (const float sample : out) ASSERT_FLOAT_EQ(sample, 0.25f);
  // Taken by the audio thread, a sound let go is freed once the audio
  // thread has let go of it too.
  handles.Release(kept);
  EXPECT_EQ(mixer.VoicesHeld(), 1u);
  EXPECT_EQ(SoundingFrames(RenderLeft(mixer, 10)), 0);
  EXPECT_EQ(mixer.VoicesHeld(), 1u) << "let go of by the audio thread, freed at the next call";
  ASSERT_GT(Constant(10, 0.1f), 0);
  EXPECT_EQ(mixer.VoicesHeld(), 1u) << "only the new sound's";
  // Let go of all at once, the sounds not taken yet go the same way; a
  // stream attached meanwhile stays.
  for (int i = 0; i < 50; ++i) mixer.Play(Constant(kRate, 0.5f), PlayMode::Loop, true);
  mixer.AttachStream(std::make_shared<ConstantStream>());
  mixer.ReleaseAll();
  EXPECT_EQ(mixer.VoicesHeld(), 0u);
  for (const float sample : RenderLeft(mixer, 10)) ASSERT_FLOAT_EQ(sample, 0.25f);
}

TEST_F(SoundMixerTest, TheMixIsClippedToTheFloatRange) {
  for (int i = 0; i < 4; ++i) mixer.Play(Constant(100, 0.9f), PlayMode::Once, true);
  EXPECT_EQ(RenderLeft(mixer, 1)[0], 1.0f);
}

}  // namespace
}  // namespace platform
