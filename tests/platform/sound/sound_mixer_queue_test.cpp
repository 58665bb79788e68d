// What the mixer's queue keeps while the audio thread takes nothing (a
// device that pulls late, or never): letting go of a sound or a stream the
// audio thread has not taken yet drops that one's commands and nothing else,
// and leaves nothing of it held however often it is repeated.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "mixer_test_support.h"

namespace platform {
namespace {

using testing::ConstantStream;
using testing::MixerTest;
using testing::RenderLeft;

constexpr int kLong = MixerTest::kRate;  // frames of a sound that lasts the whole test

// A sound of `level` throughout that lasts the whole test.
int Level(SoundMixer& mixer, float level) {
  return mixer.LoadFromSamples(std::vector<float>(kLong, level), 1, MixerTest::kRate);
}

// ---- Sounds let go of before the audio thread took them ----

// A sound `kept` asked for something while `passing`, loaded and not taken
// yet, is let go of: what `kept` was asked must be heard.
struct KeptSoundCase {
  std::string name;
  // Loads `passing` and `kept` and asks `kept` to play at 0.25, in some
  // order; the audio thread may have taken some of it. Returns {passing, kept}.
  std::function<std::pair<int, int>(SoundMixer&, HandleRegistry&)> prepare;
};

void PrintTo(const KeptSoundCase& c, std::ostream* out) { *out << c.name; }

class KeptSound : public MixerTest, public ::testing::WithParamInterface<KeptSoundCase> {
 public:
  std::pair<int, int> Prepare() { return GetParam().prepare(mixer, handles); }
};

TEST_P(KeptSound, LettingGoOfAnUntakenSoundKeepsTheCommandsOfTheOthers) {
  const auto [passing, kept] = Prepare();
  handles.Release(passing);
  EXPECT_EQ(mixer.IsPlaying(passing), -1);
  for (const float sample : RenderLeft(mixer, 10)) ASSERT_FLOAT_EQ(sample, 0.25f) << GetParam().name;
  EXPECT_EQ(mixer.VoicesHeld(), 1u);
  EXPECT_EQ(mixer.IsPlaying(kept), 1);
}

const KeptSoundCase kKeptSoundCases[] = {
    {"LoadedAfter",
     [](SoundMixer& mixer, HandleRegistry&) {
       const int passing = Level(mixer, 0.5f);
       mixer.Play(passing, PlayMode::Loop, true);
       const int kept = Level(mixer, 0.25f);
       mixer.Play(kept, PlayMode::Loop, true);
       return std::pair{passing, kept};
     }},
    {"TakenBeforePlayedAfter",
     [](SoundMixer& mixer, HandleRegistry&) {
       const int kept = Level(mixer, 0.25f);
       RenderLeft(mixer, 1);
       const int passing = Level(mixer, 0.5f);
       mixer.Play(passing, PlayMode::Loop, true);
       mixer.Play(kept, PlayMode::Loop, true);
       return std::pair{passing, kept};
     }},
    {"LoadedAfterWhileManyPassed",
     [](SoundMixer& mixer, HandleRegistry& handles) {
       int passing = -1, kept = -1;
       for (int i = 0; i < 100; ++i) {
         passing = Level(mixer, 0.5f);
         mixer.Play(passing, PlayMode::Loop, true);
         if (i == 50) kept = Level(mixer, 0.25f);
         if (i < 99) handles.Release(passing);
       }
       mixer.Play(kept, PlayMode::Loop, true);
       return std::pair{passing, kept};
     }},
};

INSTANTIATE_TEST_SUITE_P(Queue, KeptSound, ::testing::ValuesIn(kKeptSoundCases),
                         [](const auto& info) { return info.param.name; });

// ---- Streams detached before the audio thread took them ----

// A stream `kept` attached while `passing`, attached and not taken yet, is
// detached: `kept` must be heard and `passing` not.
struct KeptStreamCase {
  std::string name;
  // Attaches `passing` (at 0.5) and `kept` (at 0.25) in some order, with
  // other commands between; the audio thread may have taken some of it.
  std::function<void(SoundMixer&, const std::shared_ptr<MixerStream>& passing,
                     const std::shared_ptr<MixerStream>& kept)>
      prepare;
};

void PrintTo(const KeptStreamCase& c, std::ostream* out) { *out << c.name; }

class KeptStream : public MixerTest, public ::testing::WithParamInterface<KeptStreamCase> {};

TEST_P(KeptStream, DetachingAnUntakenStreamKeepsTheOthersAttached) {
  std::shared_ptr<MixerStream> passing = std::make_shared<ConstantStream>(0.5f);
  const std::shared_ptr<MixerStream> kept = std::make_shared<ConstantStream>(0.25f);
  const std::weak_ptr<MixerStream> passed = passing;
  GetParam().prepare(mixer, passing, kept);
  mixer.DetachStream(passing);
  passing.reset();
  EXPECT_TRUE(passed.expired()) << "the detached stream is still held";
  ASSERT_GT(kept.use_count(), 1) << "the kept stream is no longer attached";
  for (const float sample : RenderLeft(mixer, 10)) ASSERT_FLOAT_EQ(sample, 0.25f) << GetParam().name;
  EXPECT_EQ(mixer.StreamsHeld(), 1u);
}

const KeptStreamCase kKeptStreamCases[] = {
    {"AttachedAfterInTheSameFrame",
     [](SoundMixer& mixer, const auto& passing, const auto& kept) {
       mixer.AttachStream(passing);
       mixer.AttachStream(kept);
     }},
    {"AttachedBeforeInTheSameFrame",
     [](SoundMixer& mixer, const auto& passing, const auto& kept) {
       mixer.AttachStream(kept);
       mixer.AttachStream(passing);
     }},
    {"AttachedAfterWithASoundBetween",
     [](SoundMixer& mixer, const auto& passing, const auto& kept) {
       mixer.AttachStream(passing);
       mixer.Play(Level(mixer, 0.0f), PlayMode::Loop, true);
       mixer.AttachStream(kept);
     }},
    {"AttachedAfterWhileTheDeviceStalls",
     [](SoundMixer& mixer, const auto& passing, const auto& kept) {
       RenderLeft(mixer, 1);
       // The device takes nothing more.
       mixer.AttachStream(passing);
       for (int i = 0; i < 50; ++i) {
         auto other = std::make_shared<ConstantStream>(0.125f);
         mixer.AttachStream(other);
         mixer.DetachStream(other);
       }
       mixer.AttachStream(kept);
       for (int i = 0; i < 50; ++i) mixer.Play(Level(mixer, 0.0f), PlayMode::Loop, true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Queue, KeptStream, ::testing::ValuesIn(kKeptStreamCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(MixerTest, AStreamDetachedBeforeTheAudioThreadTookItHoldsNothing) {
  auto mixed = std::make_shared<ConstantStream>(0.25f);
  mixer.AttachStream(mixed);
  RenderLeft(mixer, 1);
  // The device takes nothing more: streams come and go meanwhile.
  std::vector<std::weak_ptr<MixerStream>> passed;
  for (int i = 0; i < 300; ++i) {
    auto passing = std::make_shared<ConstantStream>(0.5f);
    mixer.AttachStream(passing);
    mixer.DetachStream(passing);
    passed.push_back(passing);
  }
  for (const auto& stream : passed) ASSERT_TRUE(stream.expired()) << "held by the queue";
  EXPECT_EQ(mixer.StreamsHeld(), 1u);
  for (const float sample : RenderLeft(mixer, 10)) ASSERT_FLOAT_EQ(sample, 0.25f);
}

TEST_F(MixerTest, AStreamTakenIsFreedOnTheGameThreadAfterTheAudioThreadLetsGoOfIt) {
  auto stream = std::make_shared<ConstantStream>(0.25f);
  const std::weak_ptr<MixerStream> watch = stream;
  mixer.AttachStream(stream);
  RenderLeft(mixer, 1);
  mixer.DetachStream(stream);
  stream.reset();
  EXPECT_EQ(mixer.StreamsHeld(), 1u) << "mixed until the audio thread takes the detach";
  for (const float sample : RenderLeft(mixer, 4)) ASSERT_FLOAT_EQ(sample, 0.0f);
  EXPECT_EQ(mixer.StreamsHeld(), 1u) << "let go of by the audio thread, freed at the next call";
  EXPECT_FALSE(watch.expired());
  mixer.AttachStream(std::make_shared<ConstantStream>(0.5f));
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(mixer.StreamsHeld(), 1u) << "only the new stream";
}

// A stream may be attached again (a synthesizer that starts once more): each
// attach after a detach mixes it once.
TEST_F(MixerTest, AStreamAttachedAgainBeforeTheAudioThreadTookItsDetachIsMixedOnce) {
  auto stream = std::make_shared<ConstantStream>(0.25f);
  mixer.AttachStream(stream);
  RenderLeft(mixer, 1);
  mixer.DetachStream(stream);
  mixer.AttachStream(stream);
  for (const float sample : RenderLeft(mixer, 4)) ASSERT_FLOAT_EQ(sample, 0.25f);
  mixer.DetachStream(stream);
  mixer.AttachStream(stream);
  mixer.DetachStream(stream);
  for (const float sample : RenderLeft(mixer, 4)) ASSERT_FLOAT_EQ(sample, 0.0f);
  RenderLeft(mixer, 1);
  mixer.AttachStream(std::make_shared<ConstantStream>(0.5f));
  EXPECT_EQ(stream.use_count(), 1) << "the mixer holds no share of it";
}

}  // namespace
}  // namespace platform
