// Sound effects are decoded whole, up to ten minutes at 48 kHz; a longer one
// plays from its file, as music does, each play reading it for itself. A
// sound keeps memory for what its file holds, not for what its header says.
// The files are sparse: their silent length takes no disk.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "mixer_test_support.h"
#include "platform/files/file_stream.h"
#include "platform/sound/sound_mixer.h"
#include "temp_folder.h"

namespace platform {
namespace {

constexpr int kRate = 48000;
constexpr int64_t kMiB = 1 << 20;
constexpr int64_t kSecondDecoded = int64_t{kRate} * 2 * sizeof(float);  // one second of stereo float
constexpr uint32_t kElevenMinutes = 11 * 60 * kRate;

// A mono 16-bit WAV whose header says `claimedFrames`; it holds a second at
// a quarter of full scale, then silence up to `fileFrames` (0: it ends after
// the second).
std::filesystem::path WriteWav(const testing_support::TempFolder& folder, uint32_t claimedFrames,
                               uint32_t fileFrames) {
  const std::filesystem::path path = folder.path() / "effect.wav";
  std::vector<uint8_t> bytes = testing::MonoWavHeader(claimedFrames, kRate);
  for (int i = 0; i < kRate; ++i) bytes.insert(bytes.end(), {0x00, 0x20});  // 8192 / 32768
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (fileFrames > 0) std::filesystem::resize_file(path, 44 + 2 * uint64_t{fileFrames});
  return path;
}

class LongSoundTest : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};

  int LoadEffect(const std::filesystem::path& path) {
    mixer.SetLoadOptions(SoundStorage::Decoded, true);
    std::string error;
    std::unique_ptr<FileStream> file = FileStream::OpenOnDisk(path, error);
    EXPECT_TRUE(file) << error;
    return mixer.Load(std::move(file));
  }
};

struct KeptCase {
  const char* name;
  uint32_t claimedFrames;
  uint32_t fileFrames;
  int64_t fewestHeld, mostHeld;  // bytes
  friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class SoundEffectMemory : public LongSoundTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SoundEffectMemory, KeepsWhatItHoldsAndPlaysIt) {
  const KeptCase& c = GetParam();
  const int sound = LoadEffect(WriteWav(folder, c.claimedFrames, c.fileFrames));
  ASSERT_GT(sound, 0) << mixer.LastError();
  EXPECT_GE(mixer.HeldBytes(sound), c.fewestHeld);
  EXPECT_LE(mixer.HeldBytes(sound), c.mostHeld);
  mixer.Play(sound, PlayMode::Once, true);
  const std::vector<float> out = testing::RenderLeft(mixer, kRate / 2);
  for (int i = 0; i < kRate / 2; ++i) ASSERT_EQ(out[i], 0.25f) << i;
  EXPECT_EQ(mixer.CurrentTimeMs(sound), 500);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SoundEffectMemory,
    ::testing::Values(
        // Decoded whole: its samples.
        KeptCase{"OneSecond", kRate, 0, kSecondDecoded, kSecondDecoded * 9 / 8},
        // A header of ten or eleven minutes over one second: memory for the second.
        KeptCase{"ClaimsTenMinutesHoldsOneSecond", 10 * 60 * kRate, 0, kSecondDecoded, kSecondDecoded * 9 / 8},
        KeptCase{"ClaimsElevenMinutesHoldsOneSecond", kElevenMinutes, 0, 0, kSecondDecoded * 9 / 8},
        // Longer than a sound decoded whole: read from its file as it plays.
        KeptCase{"ElevenMinutes", kElevenMinutes, kElevenMinutes, 0, kMiB}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// The CRC of an Ogg page (polynomial 0x04C11DB7, not reflected, from 0).
uint32_t OggCrc(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t{bytes[i]} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// An Ogg file whose last page says its sound ends at `granule`.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule) {
  size_t page = 0;
  for (size_t at = 0; at + 27 <= ogg.size(); ++at)
    if (std::equal(ogg.begin() + at, ogg.begin() + at + 4, "OggS")) page = at;
  for (int i = 0; i < 8; ++i) ogg[page + 6 + i] = static_cast<uint8_t>(granule >> (8 * i));
  std::fill_n(ogg.begin() + page + 22, 4, 0);
  const uint32_t crc = OggCrc(ogg.data() + page, ogg.size() - page);
  for (int i = 0; i < 4; ++i) ogg[page + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}

// Mono Ogg Vorbis at 44.1 kHz of `samples`, made by libsndfile's encoder.
std::vector<uint8_t> VorbisOf(const testing_support::TempFolder& folder, const std::vector<float>& samples) {
  const std::filesystem::path path = folder.path() / "sound.ogg";
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return {};
  sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ThreeSecondsOfVorbis(const testing_support::TempFolder& folder) {
  return VorbisOf(folder, std::vector<float>(3 * 44100, 0.25f));
}

float Loudest(const std::vector<float>& samples) {
  float loudest = 0;
  for (float sample : samples) loudest = std::max(loudest, std::abs(sample));
  return loudest;
}

// Where the length comes from the file's own say (the last page of an Ogg
// file), room for ten minutes is asked for and the seconds held are all kept.
TEST_F(LongSoundTest, ASoundEffectClaimingTenMinutesKeepsMemoryForWhatItHolds) {
  const std::vector<uint8_t> ogg = WithLastGranule(ThreeSecondsOfVorbis(folder), 10 * 60 * 44100);
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  const int claimed = mixer.LoadFromMemory(ogg.data(), ogg.size());
  ASSERT_GT(claimed, 0) << mixer.LastError();
  ASSERT_NEAR(mixer.TotalTimeMs(claimed), 10 * 60 * 1000, 100) << "the file's claim is read as its length";
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  const int sound = mixer.LoadFromMemory(ogg.data(), ogg.size());
  ASSERT_GT(sound, 0) << mixer.LastError();
  EXPECT_NEAR(mixer.TotalTimeMs(sound), 3000, 50);
  EXPECT_LE(mixer.HeldBytes(sound), int64_t{3 * 44100} * 8 * 9 / 8);
}

// A file whose last page claims a quarter second but that decodes to three
// is found too long for the bound only while it is decoded: it plays from
// its file, from its first frame (a tone of half a second, then silence),
// not from where the decode stopped.
TEST_F(LongSoundTest, ASoundEffectFoundTooLongWhileDecodedPlaysFromItsFirstFrame) {
  std::vector<float> samples(3 * 44100, 0.0f);
  for (size_t i = 0; i < 44100 / 2; ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
  const std::vector<uint8_t> ogg = WithLastGranule(VorbisOf(folder, samples), 44100 / 4);
  mixer.SetLongestDecodedFrames(44100);
  mixer.SetLoadOptions(SoundStorage::Decoded, true);
  const int sound = mixer.LoadFromMemory(ogg.data(), ogg.size());
  ASSERT_GT(sound, 0) << mixer.LastError();
  mixer.Play(sound, PlayMode::Once, true);
  EXPECT_GT(Loudest(testing::RenderLeft(mixer, kRate / 5)), 0.3f) << "the tone the sound begins with";
}

TEST_F(LongSoundTest, ASoundEffectOfElevenMinutesPlaysTwiceAtOnceEachFromTheFile) {
  const int sound = LoadEffect(WriteWav(folder, kElevenMinutes, kElevenMinutes));
  ASSERT_GT(sound, 0) << mixer.LastError();
  EXPECT_EQ(mixer.TotalTimeMs(sound), 11 * 60 * 1000);
  const int copy = mixer.Duplicate(sound);
  ASSERT_GT(copy, 0);
  mixer.Play(sound, PlayMode::Once, true);
  testing::RenderLeft(mixer, kRate / 2);
  mixer.Play(copy, PlayMode::Once, true);
  const std::vector<float> both = testing::RenderLeft(mixer, kRate / 4);
  for (int i = 0; i < kRate / 4; ++i) ASSERT_EQ(both[i], 0.5f) << "both plays at frame " << i;
  EXPECT_EQ(mixer.CurrentTimeMs(sound), 750);
  EXPECT_EQ(mixer.CurrentTimeMs(copy), 250);
  for (int handle : {sound, copy}) EXPECT_LE(mixer.HeldBytes(handle), kMiB);
  // Past the first second the file is silent; the plays go on.
  testing::RenderLeft(mixer, 2 * kRate);
  EXPECT_EQ(mixer.IsPlaying(sound), 1);
  EXPECT_EQ(mixer.IsPlaying(copy), 1);
}

}  // namespace
}  // namespace platform
