// What a sound decoded whole at its load (a sound effect) and a sound
// streamed while it plays (music) hear of a file: every link of a chained
// file, in order, from the first; files of more channels than sound files
// hold are refused by name, whichever way they are loaded; a sound whose
// whole decode takes more work than the longest sound decoded whole in the
// most channels (each frame weighed by what it costs) is refused as a sound
// effect and still streams (an Opus file of costly frames, a Vorbis file of
// links of large set-ups), while real sound of 8 channels is decoded whole;
// and a termination signal stops a whole decode between blocks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "builder/sound_writer.h"
#include "decoded_as_read.h"
#include "mixer_test_support.h"
#include "opus_file_writer.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/opus_packet_work.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/vorbis_decode_room.h"
#include "platform/sound/vorbis_setup_bounds.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "sound_fixtures.h"
#include "vorbis_headers.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

using testing::ChainedVorbisTones;
using testing::ToneLink;

constexpr int kRate = 44100;

class EachStorage : public ::testing::TestWithParam<SoundStorage> {
 protected:
  // Loads `file` as the storage of the test; the handle or -1.
  int Load(const std::vector<uint8_t>& file) {
    mixer.SetLoadOptions(GetParam(), true);
    return mixer.LoadFromMemory(file.data(), file.size());
  }

  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};
};

// The pitch heard in each window of `windowFrames`: rising zero crossings
// per second, rounded to 100 Hz.
std::vector<int> PitchPerWindow(const std::vector<float>& samples, int windowFrames) {
  std::vector<int> pitches;
  for (size_t start = 0; start + windowFrames <= samples.size(); start += windowFrames) {
    int crossings = 0;
    for (size_t i = start + 1; i < start + windowFrames; ++i)
      if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
    const int hz = crossings * kRate / windowFrames;
    pitches.push_back((hz + 50) / 100 * 100);
  }
  return pitches;
}

// Three short links of 300, 600 and 900 Hz, each of a third of a second.
TEST_P(EachStorage, EveryLinkOfAChainedFileIsHeardInOrderFromTheFirst) {
  constexpr int kLinkFrames = kRate / 3;
  const std::vector<uint8_t> file =
      ChainedVorbisTones({{300.0, kLinkFrames}, {600.0, kLinkFrames}, {900.0, kLinkFrames}}, 1, kRate);
  const int handle = Load(file);
  ASSERT_GE(handle, 0) << mixer.LastError();
  EXPECT_EQ(mixer.TotalFrames(handle), 3 * kLinkFrames);
  ASSERT_TRUE(mixer.Play(handle, PlayMode::Once, true));
  const std::vector<float> heard = testing::RenderLeft(mixer, 3 * kLinkFrames);
  // Windows of a ninth of a second: three to a link, the middle one of each whole in it.
  const std::vector<int> pitches = PitchPerWindow(heard, kRate / 9);
  ASSERT_EQ(pitches.size(), 9u);
  EXPECT_EQ(pitches[1], 300);
  EXPECT_EQ(pitches[4], 600);
  EXPECT_EQ(pitches[7], 900);
}

// A file whose channels are past what sound files hold, in its only link or
// in a later link of a chained file.
struct ChannelsCase {
  const char* name;
  std::vector<uint8_t> (*file)();
  const char* refusal;  // nullptr: the file plays
};

void PrintTo(const ChannelsCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> VorbisOfChannels(int channels) {
  return testing::VorbisToneStream({440.0, kRate / 10}, channels, kRate);
}

// A 16-bit WAV of `channels` channels, a tone in its first and silence in the others.
std::vector<uint8_t> WavOfChannels(int channels) {
  constexpr int kFrames = kRate / 10;
  std::vector<uint8_t> file = ::WriteWav16Header(kFrames, channels, kRate);
  const std::vector<float> tone = ::SynthTone({.hz = 440.0, .seconds = 0.1}, kRate);
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto sample = static_cast<int16_t>(tone[static_cast<size_t>(frame)] * 16000.0f);
    file.push_back(static_cast<uint8_t>(sample & 0xFF));
    file.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    file.insert(file.end(), 2 * static_cast<size_t>(channels - 1), 0);
  }
  return file;
}

const ChannelsCase kChannelsCases[] = {
    {"VorbisEight", [] { return VorbisOfChannels(8); }, nullptr},
    {"VorbisNine", [] { return VorbisOfChannels(9); }, "Ogg Vorbis sound of 9 channels, more than are played (at most 8)"},
    {"Vorbis255", [] { return VorbisOfChannels(255); }, "Ogg Vorbis sound of 255 channels"},
    {"VorbisStereoThen255",
     [] {
       std::vector<uint8_t> file = ChainedVorbisTones({{440.0, kRate / 10}}, 2, kRate);
       const std::vector<uint8_t> wide = testing::VorbisToneStream({440.0, kRate / 10}, 255, kRate, 77);
       file.insert(file.end(), wide.begin(), wide.end());
       return file;
     },
     "Ogg Vorbis sound of 255 channels"},
    {"OpusEight", [] { return testing::Fixture("opusEight").bytes; }, nullptr},
    {"OpusNine", [] { return testing::Fixture("opusNine").bytes; },
     "Ogg Opus sound of a channel mapping the decoder does not play (more than 8 channels)"},
    {"Wav64", [] { return WavOfChannels(64); }, nullptr},
    {"Wav65", [] { return WavOfChannels(65); }, "WAV sound of 65 channels, more than are played (at most 64)"},
};

class ChannelCount : public ::testing::TestWithParam<std::tuple<ChannelsCase, SoundStorage>> {};

TEST_P(ChannelCount, PastEightIsRefusedByName) {
  const auto& [c, storage] = GetParam();
  HandleRegistry handles;
  SoundMixer mixer(handles, kRate);
  mixer.SetLoadOptions(storage, true);
  const std::vector<uint8_t> file = c.file();
  const int handle = mixer.LoadFromMemory(file.data(), file.size());
  if (c.refusal == nullptr) {
    ASSERT_GE(handle, 0) << mixer.LastError();
    ASSERT_TRUE(mixer.Play(handle, PlayMode::Once, true));
    EXPECT_GT(testing::SoundingFrames(testing::RenderLeft(mixer, kRate / 20)), 0);
    return;
  }
  EXPECT_EQ(handle, -1);
  EXPECT_NE(mixer.LastError().find(c.refusal), std::string::npos) << mixer.LastError();
}

INSTANTIATE_TEST_SUITE_P(Files, ChannelCount,
                         ::testing::Combine(::testing::ValuesIn(kChannelsCases),
                                            ::testing::Values(SoundStorage::Decoded, SoundStorage::Streamed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == SoundStorage::Decoded ? "Decoded" : "Streamed");
                         });

INSTANTIATE_TEST_SUITE_P(Storages, EachStorage, ::testing::Values(SoundStorage::Decoded, SoundStorage::Streamed),
                         [](const auto& info) { return info.param == SoundStorage::Decoded ? "Decoded" : "Streamed"; });

// Opus files of 8 channels, with the work of their decoding (see
// Decoder::Work) against the bound of a sound decoded whole, here that of a
// second of 8 channels and a second more (96,000 x 316 = 30,336,000): a
// link's decoder set up or reset counts 30,000 for each of its streams, and
// each packet what its frames cost in each stream (at 6 kbit/s a stream, a
// frame of a few bytes: about 37,000). A file of 8 channels drawn from 255
// streams, in links of a packet each laid out alike (each a reset of the
// decoder), is what a few KB of archive can make cost as much as minutes of
// sound.
struct WorkCase {
  const char* name;
  std::vector<uint8_t> (*file)();
  bool decodedWhole;  // else refused as a sound effect
};

void PrintTo(const WorkCase& c, std::ostream* out) { *out << c.name; }

testing_support::OpusPlan EightChannels(int streams, int packets) {
  testing_support::OpusPlan plan = testing_support::EightChannelsOf(streams);
  plan.packets = packets;
  return plan;
}

const WorkCase kWorkCases[] = {
    // 8 x 30,000 + 50 x 8 x 37,000: a second of a stream a channel.
    {"EightStreamsASecond", [] { return testing_support::MakeOpusFile(EightChannels(8, 50)); }, true},
    // 255 x 30,000 + 255 x 37,000, about 17,000,000.
    {"TwoHundredFiftyFiveStreamsOneLink",
     [] { return testing_support::MakeChainedOpusFile({EightChannels(255, 1)}); }, true},
    // Twice that, about 34,000,000, in 2 x 648 frames.
    {"TwoHundredFiftyFiveStreamsTwoLinks",
     [] { return testing_support::MakeChainedOpusFile({EightChannels(255, 1), EightChannels(255, 1)}); }, false},
    // One decoder goes on through a file joined on to itself: 255 x 30,000 + 2 x 255 x 37,000, about 26,500,000.
    {"TwoHundredFiftyFiveStreamsJoinedToItself",
     [] {
       std::vector<uint8_t> file = testing_support::MakeOpusFile(EightChannels(255, 1));
       file.insert(file.end(), file.begin(), file.end());
       return file;
     },
     true},
};

class DecodingWork : public ::testing::TestWithParam<WorkCase> {};

TEST_P(DecodingWork, PastTheBoundIsRefusedAsASoundEffectAndStreams) {
  const WorkCase& c = GetParam();
  const std::vector<uint8_t> file = c.file();
  ASSERT_FALSE(file.empty()) << "libopus could not encode it";
  HandleRegistry handles;
  SoundMixer mixer(handles, kRate);
  mixer.SetLongestDecodedFrames(48000);
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "loose");
    auto load = [&] {
      return mixer.Load(packed ? testing::DecodedAsReadFile(file) : FileStream::FromMemory(file));
    };
    mixer.SetLoadOptions(SoundStorage::Decoded, true);
    const int effect = load();
    if (c.decodedWhole) {
      ASSERT_GE(effect, 0) << mixer.LastError();
      ASSERT_TRUE(mixer.Play(effect, PlayMode::Once, true));
      EXPECT_GT(testing::SoundingFrames(testing::RenderLeft(mixer, kRate / 50)), 0);
    } else {
      EXPECT_EQ(effect, -1);
      EXPECT_NE(mixer.LastError().find("takes more work than the longest sound decoded whole of 8 channels"),
                std::string::npos)
          << mixer.LastError();
    }
    // Streamed, each frame is paid for as it is played.
    mixer.SetLoadOptions(SoundStorage::Streamed, true);
    const int music = load();
    ASSERT_GE(music, 0) << mixer.LastError();
    ASSERT_TRUE(mixer.Play(music, PlayMode::Once, true));
    EXPECT_GT(testing::SoundingFrames(testing::RenderLeft(mixer, kRate / 50)), 0);
    mixer.ReleaseAll();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DecodingWork, ::testing::ValuesIn(kWorkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Loads `file` as a sound effect, loose and packed, in a mixer whose sounds
// decoded whole are up to `longest` frames: whether each was decoded whole
// (else refused for its decoding's work, by that reason).
void ExpectDecodedWholeLooseAndPacked(const std::vector<uint8_t>& file, int64_t longest, bool decodedWhole) {
  HandleRegistry handles;
  SoundMixer mixer(handles, kRate);
  mixer.SetLongestDecodedFrames(longest);
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "loose");
    const int effect = mixer.Load(packed ? testing::DecodedAsReadFile(file) : FileStream::FromMemory(file));
    if (decodedWhole) {
      EXPECT_GE(effect, 0) << mixer.LastError();
    } else {
      EXPECT_EQ(effect, -1);
      EXPECT_EQ(mixer.LastError(),
                "sound refused: decoding it whole takes more work than the longest sound decoded whole of 8 channels");
    }
    mixer.ReleaseAll();
  }
}

// 8 channels drawn from 255 streams of real CELT frames of 640 bytes (noise
// at 256 kbit/s a stream), one packet made and repeated: each costs about
// five times a packet of frames of a few bytes. With sounds decoded whole
// up to 10 s, the packets whose work the bound takes, and one more.
TEST(SoundEffectDecodeWork, CostlyFramesJustPastTheBoundAreRefusedWithItsReason) {
  testing_support::OpusPlan plan = EightChannels(255, 1);
  plan.bitrate = 255 * 256000;
  plan.mode = testing_support::kCeltOnly;
  plan.noise = true;
  plan.distinctPackets = 1;
  const auto packets = testing_support::EncodeOpusPackets(plan);
  ASSERT_FALSE(packets.packets.empty()) << "libopus could not encode it";
  ASSERT_GE(packets.packets[0].size(), 255u * 640);
  constexpr int64_t kLongest = 10 * 48000;
  const int64_t bound = (kLongest + 48000) * kOpusEightChannelFrameWork;
  const int64_t fits = (bound - 255 * kOpusStreamSetUpWork) / OpusPacketWork(packets.packets[0], 255);
  ASSERT_GE(fits, 2);
  for (const int64_t count : {fits, fits + 1}) {
    SCOPED_TRACE(count);
    plan.packets = static_cast<int>(count);
    ExpectDecodedWholeLooseAndPacked(testing_support::MakeOpusFile(plan), kLongest, count == fits);
  }
}

// Ten seconds of 8 channels as encoders lay them out, at ordinary
// bitrates and one past them, decoded whole where sounds decoded whole are
// up to 10 s: as a sound of ten minutes is where they are up to that.
TEST(SoundEffectDecodeWork, RealSoundOfEightChannelsIsDecodedWhole) {
  for (const int bitrate : {128000, 450000, 512000}) {
    SCOPED_TRACE(bitrate);
    testing_support::OpusPlan plan = testing_support::SurroundEightChannels(bitrate);
    plan.packets = 500;
    const std::vector<uint8_t> file = testing_support::MakeOpusFile(plan);
    ASSERT_FALSE(file.empty()) << "libopus could not encode it";
    ExpectDecodedWholeLooseAndPacked(file, 10 * 48000, true);
  }
}

// A chained Vorbis file of links of a few silent blocks, each with a setup
// header within the bounds but of the largest tables (three books of 65,536
// entries, one a lattice of 1,048,576 values): a few KB a link whose
// library set-up costs about 17 ms. With sounds decoded whole up to 10 s,
// the links whose set-ups the bound takes, and one more.
TEST(SoundEffectDecodeWork, VorbisLinksOfLargeSetupsJustPastTheBoundAreRefusedWithItsReason) {
  const std::vector<uint8_t> setup = testing_support::VorbisSetupHeader({{65536, 16, 1}, {65536}, {65536}});
  VorbisSetupCost cost;
  std::string error;
  ASSERT_TRUE(CheckVorbisSetup(setup, 1, error, &cost)) << error;
  constexpr int64_t kLongest = 10 * 48000;
  const int64_t fits = (kLongest + 48000) * kOpusEightChannelFrameWork / VorbisSetUpWork(cost);
  ASSERT_GE(fits, 2);
  for (const int64_t links : {fits, fits + 1}) {
    SCOPED_TRACE(links);
    std::vector<uint8_t> file;
    for (int64_t i = 0; i < links; ++i) {
      const std::vector<uint8_t> link = testing_support::OggVorbisStream(setup, static_cast<uint32_t>(100 + i));
      file.insert(file.end(), link.begin(), link.end());
    }
    ExpectDecodedWholeLooseAndPacked(file, kLongest, links == fits);
  }
}

// Inside a death test: ends the child with 1 and says why.
void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what.c_str());
  std::fflush(stderr);
  _exit(1);
}

// In the child: the whole decode of `file` with a signal raised at its third
// block.
void DecodeWithASignalAtTheThirdBlock(const std::vector<uint8_t>& file) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
  InstallTerminationHandlers();
  int asked = 0;
  int askedAfter = 0;
  WatchSteps([&](StoppableWork work) {
    Require(work == StoppableWork::SoundDecode, "only the sound's decode asks");
    if (TerminationRequested()) ++askedAfter;
    if (++asked == 3) raise(SIGTERM);
  });
  HandleRegistry handles;
  SoundMixer mixer(handles, kRate);
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  const int handle = mixer.LoadFromMemory(file.data(), file.size());
  WatchSteps({});
  Require(handle == -1, "the load stopped");
  Require(mixer.LastError() == kSoundDecodeStopped, "the reason is the stop: " + mixer.LastError());
  Require(asked == 3 && askedAfter == 0, "no block was decoded after the signal");
  _exit(0);
}

TEST(SoundEffectDecodeSignal, StopsTheWholeDecodeAtTheNextBlock) {
  // Ten seconds of sound: many blocks to decode.
  const std::vector<uint8_t> file = testing::CountingWav(10 * kRate, kRate);
  EXPECT_EXIT(DecodeWithASignalAtTheThirdBlock(file), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
