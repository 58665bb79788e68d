// Huge and padded sound files (sparse: their length takes no disk). Music
// plays from its file whatever its length and keeps none of it in memory; a
// sound effect keeps its decoded samples alone, or plays from its file when
// too long to decode whole; a file too large for its kind is refused with
// no box, as a sound the kit cannot load, and its reason, naming the file,
// is logged in the player's language (Japanese here).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "platform/kit.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound_manager_fixture.h"

namespace sound_testing {
namespace {

using namespace sound_entries;

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr const char* kFile = "huge.wav";
constexpr int32_t kId = 1;        // loaded by id
constexpr int32_t kSpareId = 25;  // the slot of a sound loaded by name

// The start of a 16-bit stereo WAV at 44.1 kHz whose data chunk holds
// `dataBytes`: the file lengthened to 44 + `dataBytes` is that much silence.
std::vector<uint8_t> CdWavHeader(uint64_t dataBytes) {
  return WriteWav16Header(static_cast<uint32_t>(dataBytes / 4), 2, 44100);
}

int64_t CdWavMs(uint64_t dataBytes) { return static_cast<int64_t>(dataBytes / 4 * 1000 / 44100); }

// A second of tone, padded after its data chunk.
std::vector<uint8_t> PaddedTone() { return ToneWav(440.0, 1.0); }

struct SizeCase {
  const char* name;
  int32_t kind;
  bool byName;
  std::function<std::vector<uint8_t>()> start;  // the file's first bytes
  uint64_t length;                              // the file's whole length
  int64_t lengthMs;                             // a sound that loads: its length
  int64_t mostHeld;                             // ... and the most it keeps in memory
  std::vector<std::string> refusal;             // a refused sound: what its logged reason says
};

const uint64_t kBound = platform::SoundMixer::kLargestSoundFile;
const uint64_t kHourOfCd = 640 * kMiB;  // an hour and three minutes of CD sound
const uint64_t kElevenMinutesOfCd = uint64_t{11} * 60 * 44100 * 4;  // longer than a sound decoded whole

const SizeCase kCases[] = {
    {"MusicOfAnHour", SOUND_BGM, false, [] { return CdWavHeader(kHourOfCd); }, 44 + kHourOfCd, CdWavMs(kHourOfCd),
     kMiB, {}},
    {"MusicAtTheWholeReadBound", SOUND_BGM, true, [] { return CdWavHeader(kBound - 44); }, kBound,
     CdWavMs(kBound - 44), kMiB, {}},
    {"AmbiencePaddedToAGiB", SOUND_BGS, false, PaddedTone, 1024 * kMiB, 1000, kMiB, {}},
    {"EffectPaddedToItsBound", SOUND_SE, false, PaddedTone, kBound, 1000, 2 * kToneRate * 4 + 64 * 1024, {}},
    {"EffectPastItsBound", SOUND_SE, false, PaddedTone, kBound + 1, 0, 0,
     {"ファイルが大きすぎるため全体を読み込めません", "Data/huge.wav",
      "268435457 バイト。この種類のファイルは 268435456 バイトまで"}},
    {"EffectPastItsBoundByName", SOUND_SE, true, PaddedTone, kBound + 1, 0, 0,
     {"ファイルが大きすぎるため全体を読み込めません", "Data/huge.wav", "268435457 バイト"}},
    {"EffectOfElevenMinutes", SOUND_SE, false, [] { return CdWavHeader(kElevenMinutesOfCd); },
     44 + kElevenMinutesOfCd, CdWavMs(kElevenMinutesOfCd), kMiB, {}},
    {"EffectAtItsBoundByName", SOUND_SE, true, [] { return CdWavHeader(kBound - 44); }, kBound,
     CdWavMs(kBound - 44), kMiB, {}},
};

class SoundFileSizeTest : public SoundManagerTest, public ::testing::WithParamInterface<SizeCase> {
 protected:
  // The text of the one box shown, without the line breaks its wrapping put in.
  std::string BoxText() const {
    std::string text = Boxes().at(0).text;
    std::erase(text, '\n');
    return text;
  }
  // Loads the file as the case says; its handle, 0 when nothing was loaded.
  int32_t LoadTheFile(const SizeCase& c) {
    if (c.byName) {
      g_soundManager.LoadFile(c.kind, kSpareId, kFile);
      const auto& cache = g_soundCaches[static_cast<size_t>(c.kind / 2)];
      const auto found = cache.find(g_dataFolder + kFile);
      return found == cache.end() ? 0 : found->second;
    }
    Entry(c.kind, kId, kFile);
    g_soundManager.LoadById(c.kind, kId);
    return g_soundManager.handleById[static_cast<size_t>(c.kind)][kId];
  }
};

TEST_P(SoundFileSizeTest, PlaysKeepingWhatItsKindNeedsOrIsRefusedByName) {
  const SizeCase& c = GetParam();
  PutSound(kFile, c.start());
  std::filesystem::resize_file(game_.path() / "Data" / kFile, c.length);

  const int32_t handle = LoadTheFile(c);
  if (!c.refusal.empty()) {
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(Reports(), 0) << BoxText();
    std::ifstream log(game_.path() / "Vizu_ErrorLog.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("音声ファイル読み込みエラー"), std::string::npos) << text;
    for (const std::string& part : c.refusal) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    return;
  }
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Reports(), 0) << BoxText();
  EXPECT_NEAR(sound_kit::LengthMs(handle), c.lengthMs, 1);
  EXPECT_LE(Mixer().HeldBytes(handle), c.mostHeld) << "the sound keeps its file in memory";
  Mixer().Play(handle, platform::PlayMode::Loop, true);
  RenderSeconds(0.25);
  EXPECT_EQ(Playing(handle), 1);
  EXPECT_NEAR(sound_kit::PositionMs(handle), 250, 10);
}

INSTANTIATE_TEST_SUITE_P(Files, SoundFileSizeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sound_testing
