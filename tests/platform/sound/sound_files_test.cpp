// The mixer with real sound files: loading by storage kind, loop points from
// tags, sample-exact loops through the streaming decoders, damaged images.
#include <gtest/gtest.h>

#include <cmath>

#include "mixer_test_support.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "sound_fixtures.h"

namespace platform {
namespace {

using testing::Fixture;
using testing::FixtureNames;
using testing::SoundFixture;

// One run of the suite: a fixture by name and the way it is loaded. A failure prints the fixture
// alone, since the storage kind already stands in the test's name.
struct StorageCase {
  std::string fixture;
  SoundStorage storage;
  friend void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.fixture; }
};

// Each fixture appears once per storage kind, so the suffix is what keeps test names unique, as in
// "vorbisStreamed" and "vorbisDecoded". GoogleTest takes only letters, digits and underscores
// here, which binds the fixture names too.
std::string StorageCaseName(const ::testing::TestParamInfo<StorageCase>& info) {
  return info.param.fixture + (info.param.storage == SoundStorage::Streamed ? "Streamed" : "Decoded");
}

// Pairs the seven listed fixtures with both storage kinds, giving 14 cases. Only names are needed
// for this, so listing the tests makes no sound files.
std::vector<StorageCase> AllStorageCases() {
  std::vector<StorageCase> cases;
  for (const std::string& name : FixtureNames())
    for (SoundStorage storage : {SoundStorage::Decoded, SoundStorage::Streamed}) cases.push_back({name, storage});
  return cases;
}

// The whole file decoded in one go, left channel: what loops are checked against.
std::vector<float> ReferenceLeft(const SoundFixture& fixture) {
  std::string error;
  auto decoder = OpenDecoder(FileStream::FromMemory(fixture.bytes), error);
  std::vector<float> left, chunk(2 * 1024);
  // Read counts frames, not floats: 1024 frames fill the 2048 floats as interleaved pairs, and
  // taking every second float keeps the left channel.
  for (int got; (got = decoder->Read(chunk.data(), 1024)) > 0;)
    for (int i = 0; i < got; ++i) left.push_back(chunk[2 * i]);
  return left;
}

class SoundFiles : public ::testing::TestWithParam<StorageCase> {
 protected:
  const SoundFixture& fixture() const { return Fixture(GetParam().fixture); }
  // Declared before the mixer, which is built on it and so must be destroyed first.
  HandleRegistry handles;
  SoundMixer mixer{handles, fixture().rate};  // native rate: the output is the source frame for frame

  // Loads the case's fixture from a copy that is wiped afterwards, and returns the handle for the
  // caller to check.
  int Load(bool ignoreLoopTags) {
    mixer.SetLoadOptions(GetParam().storage, ignoreLoopTags);
    std::vector<uint8_t> image = fixture().bytes;
    const int handle = mixer.LoadFromMemory(image.data(), image.size());
    // The caller frees its image right after the load.
    std::fill(image.begin(), image.end(), 0);
    // With the bytes zeroed and the buffer given up, a streamed sound that still read the caller's
    // memory would no longer match the reference.
    image.clear();
    image.shrink_to_fit();
    return handle;
  }
};

TEST_P(SoundFiles, LoadWithRateAndLength) {
  const int sound = Load(true);
  ASSERT_GT(sound, 0) << mixer.LastError();
  EXPECT_EQ(mixer.SourceRate(sound), fixture().rate);
  EXPECT_NEAR(mixer.TotalTimeMs(sound), 1000, 50);
}

TEST_P(SoundFiles, ALoopJumpsFromTheLoopEndToTheLoopStartSampleExactly) {
  const int sound = Load(false);
  ASSERT_GT(sound, 0) << mixer.LastError();
  int64_t start = fixture().loopStart, end = fixture().loopStart + fixture().loopLength;
  if (fixture().loopLength == 0) {  // no tags in this file: set the points by hand
    // At 44100 Hz this loops frames 5513 to 29411, the end being the first frame not played.
    start = fixture().rate / 8 + 1;
    end = fixture().rate * 2 / 3 + 11;
    mixer.SetLoopStartFrames(sound, start);
    mixer.SetLoopEndFrames(sound, end);
  }
  const std::vector<float> reference = ReferenceLeft(fixture());
  mixer.Play(sound, PlayMode::Loop, true);
  // Long enough for three jumps, at the end and after each of two more passes. For 5513 to 29411
  // that is 29411 + 2 * 23898 + 500 = 77707 frames.
  const int total = static_cast<int>(end + 2 * (end - start) + 500);
  const std::vector<float> out = testing::RenderLeft(mixer, total);
  const bool exact = GetParam().fixture != "opus";  // Opus re-converges after a seek
  const float tolerance = exact ? 1e-4f : 0.06f;
  for (int i = 0; i < total; ++i) {
    // Before the end, output and source frames agree; after it, the position wraps within the
    // loop. With the loop 5513 to 29411, output frames 29411 and 53309 are both source frame 5513.
    const int64_t source = i < end ? i : start + (i - end) % (end - start);
    ASSERT_NEAR(out[i], reference[source], tolerance) << "output frame " << i << " should be source frame " << source;
  }
  EXPECT_EQ(mixer.IsPlaying(sound), 1);
}

// A suite of its own, because its test needs fixtures that carry loop tags. It shares Load and the
// mixer, but the tests written for SoundFiles don't run under it.
class TaggedSoundFiles : public SoundFiles {};

TEST_P(TaggedSoundFiles, IgnoredLoopTagsLoopTheWholeSound) {
  ASSERT_GT(fixture().loopLength, 0);
  const int sound = Load(true);
  ASSERT_GT(sound, 0);
  const std::vector<float> reference = ReferenceLeft(fixture());
  mixer.Play(sound, PlayMode::Loop, true);
  const int64_t tagEnd = fixture().loopStart + fixture().loopLength;
  const std::vector<float> out = testing::RenderLeft(mixer, static_cast<int>(tagEnd + 1000));
  // Had the tags been obeyed, vorbis would jump at frame 33075 back to 11025; here it must run on
  // to 33075 and beyond. No seek has happened by then, so opus is held to the tight tolerance as
  // well.
  for (int64_t i = tagEnd; i < tagEnd + 1000; ++i) ASSERT_NEAR(out[i], reference[i], 1e-4f) << i;
}

TEST_P(SoundFiles, LoopJumpsStaySampleExactAtLowerFrequencies) {
  // At 50% and 20% of the sound's rate every source frame lasts 2 and 5
  // output frames; output frame k x n is source frame n (give or take the
  // filter's smoothing), so the loop jump shows up frame for frame.
  const int sound = Load(true);
  ASSERT_GT(sound, 0);
  // At 44100 Hz the loop is 5513 to 14707.
  const int64_t rate = fixture().rate, start = rate / 8 + 1, end = rate / 3 + 7;
  mixer.SetLoopStartFrames(sound, start);
  mixer.SetLoopEndFrames(sound, end);
  const std::vector<float> reference = ReferenceLeft(fixture());
  const bool sinc = GetParam().storage == SoundStorage::Streamed;
  const float tolerance = GetParam().fixture == "opus" ? 0.08f : sinc ? 0.02f : 1e-4f;
  for (int stretch : {2, 5}) {
    mixer.SetFrequency(sound, static_cast<int>(rate / stretch));
    mixer.Play(sound, PlayMode::Loop, true);
    // One pass beyond the first end plus 100 frames, so two jumps are heard: for 5513 to 14707, at
    // source counts 14707 and 23901 out of 24001.
    const int sourceFrames = static_cast<int>(end + (end - start) + 100);
    const std::vector<float> out = testing::RenderLeft(mixer, stretch * sourceFrames);
    // Starts 200 frames ahead of the first jump, so the approach to it is checked along with the
    // landing.
    for (int64_t n = end - 200; n < sourceFrames; ++n) {
      const int64_t source = n < end ? n : start + (n - end) % (end - start);
      ASSERT_NEAR(out[stretch * n], reference[source], tolerance)
          << "at " << stretch << "x, source frame " << n << " should be " << source;
    }
  }
}

TEST_P(SoundFiles, LoopsHoldAtOtherFrequencies) {
  const int sound = Load(false);
  ASSERT_GT(sound, 0);
  const int64_t rate = fixture().rate;
  mixer.SetLoopStartFrames(sound, rate / 4);
  mixer.SetLoopEndFrames(sound, rate / 2);
  for (int percent : {50, 120, 200}) {
    mixer.SetFrequency(sound, static_cast<int>(rate * percent / 100));
    mixer.Play(sound, PlayMode::Loop, true);
    // Thirty blocks of a tenth of a second. At 50% each moves the sound on by 50 ms, so it needs
    // ten to reach the loop end at 500 ms; the check waits until the twelfth, when every speed has
    // wrapped.
    for (int block = 0; block < 30; ++block) {
      testing::RenderLeft(mixer, static_cast<int>(rate / 10));
      const int64_t ms = mixer.CurrentTimeMs(sound);
      if (block > 10) {
        // The lower bound is 249 because rate / 4 rounds down: at 22050 Hz the loop starts at
        // frame 5512, which is 249.98 ms.
        ASSERT_TRUE(ms >= 249 && ms < 500) << percent << "%: " << ms;
      }
    }
    EXPECT_EQ(mixer.IsPlaying(sound), 1);
  }
}

TEST_P(SoundFiles, DuplicatesPlayTheSameDataIndependently) {
  const int sound = Load(true);
  const int copy = mixer.Duplicate(sound);
  ASSERT_GT(copy, 0);
  mixer.Play(sound, PlayMode::Once, true);
  testing::RenderLeft(mixer, fixture().rate / 2);
  mixer.Play(copy, PlayMode::Once, true);
  testing::RenderLeft(mixer, fixture().rate / 4);
  EXPECT_NEAR(mixer.CurrentTimeMs(sound), 750, 5);
  EXPECT_NEAR(mixer.CurrentTimeMs(copy), 250, 5);
  // The copy must keep playing after the original's handle is gone, moving from 250 to 500 ms, so
  // the data they share has to outlive either one.
  handles.Release(sound);
  testing::RenderLeft(mixer, fixture().rate / 4);
  EXPECT_NEAR(mixer.CurrentTimeMs(copy), 500, 5);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundFiles, ::testing::ValuesIn(AllStorageCases()), StorageCaseName);
// Listed by hand, as vorbis and opus are the fixtures written with loop tags.
INSTANTIATE_TEST_SUITE_P(Files, TaggedSoundFiles,
                         ::testing::Values(StorageCase{"vorbis", SoundStorage::Decoded},
                                           StorageCase{"vorbis", SoundStorage::Streamed},
                                           StorageCase{"opus", SoundStorage::Decoded},
                                           StorageCase{"opus", SoundStorage::Streamed}),
                         StorageCaseName);

// ---- Images the kit refuses ----

TEST(SoundFileRefusal, GarbageMidiAndCutFilesGiveMinusOne) {
  HandleRegistry handles;
  SoundMixer mixer(handles, 44100);
  // The length is given because the text holds zero bytes, and would otherwise end after "MThd".
  const std::string midi("MThd\0\0\0\x06\0\0\0\x01\x01\xE0MTrk\0\0\0\x04\0\xFF\x2F\0", 26);
  std::vector<std::vector<uint8_t>> refused = {{midi.begin(), midi.end()}, std::vector<uint8_t>(5000, 0x55), {}};
  for (const std::string& name : FixtureNames()) {
    const std::vector<uint8_t>& bytes = Fixture(name).bytes;
    // Thirty bytes keep the signature that names the format but cut the file off before it holds
    // any usable sound.
    refused.push_back({bytes.begin(), bytes.begin() + 30});
  }
  for (SoundStorage storage : {SoundStorage::Decoded, SoundStorage::Streamed}) {
    mixer.SetLoadOptions(storage, false);
    for (const std::vector<uint8_t>& image : refused) {
      EXPECT_EQ(mixer.LoadFromMemory(image.data(), image.size()), -1);
      EXPECT_FALSE(mixer.LastError().empty());
    }
  }
  // A refused load must leave no handle behind, in either storage kind.
  EXPECT_EQ(handles.LiveCount(), 0u);
}

// Either outcome is accepted for a half file; what is checked is that a sound which does load
// keeps looping. The mixer runs at 44100 Hz throughout, so fixtures of other rates are also
// resampled.
TEST(SoundFileRefusal, HalfAFileLoadsOrIsRefusedAndPlaysSafely) {
  HandleRegistry handles;
  SoundMixer mixer(handles, 44100);
  for (const std::string& name : FixtureNames()) {
    const std::vector<uint8_t>& bytes = Fixture(name).bytes;
    for (SoundStorage storage : {SoundStorage::Decoded, SoundStorage::Streamed}) {
      mixer.SetLoadOptions(storage, false);
      const int sound = mixer.LoadFromMemory(bytes.data(), bytes.size() / 2);
      if (sound < 0) continue;
      mixer.SetLoopStartFrames(sound, 1000);
      mixer.Play(sound, PlayMode::Loop, true);
      testing::RenderLeft(mixer, 3 * 44100);  // loops over the damaged end a few times
      EXPECT_EQ(mixer.IsPlaying(sound), 1) << name;
      // A looping sound doesn't end by itself, so it is let go before the next one is loaded and
      // rendered.
      mixer.ReleaseAll();
    }
  }
}

}  // namespace
}  // namespace platform
