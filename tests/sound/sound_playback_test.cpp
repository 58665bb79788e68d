// Play, stop and the frame step: crossfades and their timing, the BGM that
// is cut or brought back, restarts at a position, the position each music
// reports, the loop a BGM file's tags
// set, the "SEandBGM" gate, the sound-effect queue with its tags, delays,
// stop requests and volumes, MIDI BGM with its master volumes and pause, and
// the old data's volume scale.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "platform/sound/volume_curve.h"
#include "runtime/vizu_ini.h"
#include "sound/sound_kit.h"
#include "sound/sound_levels.h"
#include "sound_manager_fixture.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace sound_testing {
namespace {

class SoundPlaybackTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    ToneEntry(SOUND_BGM, 1, "a.wav", 300.0, 2.0);
    ToneEntry(SOUND_BGM, 2, "b.wav", 880.0, 2.0);
    ToneEntry(SOUND_BGM, 3, "c.wav", 500.0, 2.0);
    ToneEntry(SOUND_BGS, 1, "brook.wav", 200.0, 2.0);
    ToneEntry(SOUND_SE, 1, "beep.wav", 2000.0, 0.05);
  }
  int32_t Bgm(int32_t id) { return g_soundManager.handleById[SOUND_BGM][id]; }
  // BGM `id` at full volume, its fade over.
  void StartBgm(int32_t id) {
    g_soundManager.Play(SOUND_BGM, id, 0, 0, -1);
    Updates(2);
  }
};

TEST_F(SoundPlaybackTest, ACrossfadeEndsInTheUpdateAfterItsLengthAtEitherMultiplier) {
  for (int32_t multiplier : {1, 2}) {
    g_frameMultiplier = multiplier;
    g_soundManager.Play(SOUND_BGM, -1, 0, 0, -1);
    Updates(2);
    StartBgm(1);
    const int32_t a = Bgm(1);
    ASSERT_EQ(Volume(a), 250);
    g_soundManager.Play(SOUND_BGM, 2, 30, 0, -1);
    const int32_t b = Bgm(2);
    std::vector<int> down, up;
    while (g_soundManager.bgmFadeLeft != -1 && up.size() < 100) {
      down.push_back(Volume(a));
      g_soundManager.Update();
      up.push_back(Volume(b));
    }
    const size_t last = multiplier == 1 ? 32 : 17;
    ASSERT_EQ(up.size(), last) << multiplier;
    EXPECT_EQ(up.front(), 0);
    EXPECT_EQ(up.back(), 250);
    EXPECT_LT(up[last - 2], 250) << "not before the last update";
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_EQ(Playing(a), -1) << "the old BGM is released at the end";
    EXPECT_EQ(Bgm(1), 0);
  }
}

TEST_F(SoundPlaybackTest, AThirdBgmCutsTheFadingOneButTheFadingOneAskedForAgainFadesBackIn) {
  StartBgm(1);
  const int32_t a = Bgm(1);
  g_soundManager.Play(SOUND_BGM, 2, 30, 0, -1);
  const int32_t b = Bgm(2);
  Updates(3);
  g_soundManager.Play(SOUND_BGM, 3, 30, 0, -1);
  EXPECT_EQ(Playing(a), -1) << "cut and released";
  EXPECT_EQ(g_soundManager.prevBgmHandle, b);

  Updates(40);
  g_soundManager.Play(SOUND_BGM, 1, 30, 0, -1);  // c -> a
  const int32_t c = Bgm(3);
  Updates(3);
  const int32_t again = Bgm(1);
  g_soundManager.Play(SOUND_BGM, 3, 30, 0, -1);  // a fades out, c is asked for again
  EXPECT_EQ(Playing(c), 1) << "not cut";
  EXPECT_EQ(Volume(c), 0) << "starts again silent";
  EXPECT_EQ(Mixer().CurrentTimeMs(c), 0) << "from the beginning";
  EXPECT_EQ(g_soundManager.prevBgmHandle, again);
  g_soundManager.Update();
  EXPECT_GT(Volume(again), 200);
}

TEST_F(SoundPlaybackTest, TheSameBgmWithAPositionRestartsThereWithoutAFadeAndTheSameBgsDoesNothing) {
  StartBgm(1);
  const int32_t a = Bgm(1);
  g_runState.bgmBaseVolume = 5;
  g_soundManager.Play(SOUND_BGM, 1, 30, 0, -1);
  EXPECT_EQ(g_runState.bgmBaseVolume, 100) << "only the base volume changes";
  EXPECT_EQ(g_soundManager.bgmFadeLeft, -1);
  g_soundManager.Play(SOUND_BGM, 1, 30, 700, -1);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, -1);
  EXPECT_EQ(Volume(a), 250);
  EXPECT_EQ(Mixer().CurrentTimeMs(a), 700);
  EXPECT_EQ(Playing(a), 1);

  g_soundManager.Play(SOUND_BGS, 1, 0, 0, -1);
  Updates(2);
  const int32_t brook = g_soundManager.bgsHandle;
  g_soundManager.Play(SOUND_BGS, 1, 30, 900, -1);
  EXPECT_EQ(g_soundManager.bgsFadeLeft, -1);
  EXPECT_NE(Mixer().CurrentTimeMs(brook), 900);
}

TEST_F(SoundPlaybackTest, TheBgsPositionIsTheBgsOwnWhileABgmPlaysElsewhere) {
  g_soundManager.Play(SOUND_BGM, 1, 0, 700, -1);
  g_soundManager.Play(SOUND_BGS, 1, 0, 300, -1);
  EXPECT_EQ(g_soundManager.PositionMs(SOUND_BGM), 700);
  EXPECT_EQ(g_soundManager.PositionMs(SOUND_BGS), 300);
}

// Stopped, with or without a fade, the BGM plays nowhere: its position and
// length read 0, not where the stopped sound was left.
TEST_F(SoundPlaybackTest, AStoppedBgmHasNoPosition) {
  for (const int32_t fade : {0, 30}) {
    SCOPED_TRACE(fade);
    g_soundManager.Play(SOUND_BGM, 1, 0, 700, -1);
    ASSERT_EQ(g_soundManager.PositionMs(SOUND_BGM), 700);
    g_soundManager.Play(SOUND_BGM, -1, fade, 0, -1);
    EXPECT_EQ(g_soundManager.PositionMs(SOUND_BGM), 0);
    EXPECT_EQ(g_soundManager.LengthMs(SOUND_BGM), 0);
    Updates(40);
    EXPECT_EQ(g_soundManager.PositionMs(SOUND_BGM), 0);
  }
}

// A retired sound (its name now reaches another file) goes with the frame
// step once nothing plays or uses it, and no id names it after; one still
// in use (the current BGM, though silent) is not released under it.
TEST_F(SoundPlaybackTest, ARetiredSoundGoesOnlyWhenNothingUsesItAndNoIdNamesItAfter) {
  StartBgm(1);
  const int32_t current = Bgm(1);
  g_soundManager.retiredHandles[SOUND_BGM].push_back(current);
  sound_kit::Stop(current);
  Updates(2);
  EXPECT_EQ(Playing(current), 0) << "the current BGM was released under it";
  EXPECT_EQ(Bgm(1), current);
  g_soundManager.retiredHandles[SOUND_BGM].clear();

  ASSERT_TRUE(g_soundManager.LoadById(SOUND_SE, 1));
  const int32_t beep = g_soundManager.handleById[SOUND_SE][1];
  g_soundManager.handleById[SOUND_SE][25] = beep;  // a spare slot naming it too
  g_soundManager.retiredHandles[SOUND_SE].push_back(beep);
  sound_kit::PlayOnce(beep);
  Updates(1);
  EXPECT_EQ(Playing(beep), 1) << "released while it plays";
  RenderSeconds(0.1);
  Updates(1);
  EXPECT_EQ(Playing(beep), -1);
  EXPECT_TRUE(g_soundManager.retiredHandles[SOUND_SE].empty());
  for (const auto& [id, held] : g_soundManager.handleById[SOUND_SE]) EXPECT_NE(held, beep) << "id " << id;
}

TEST_F(SoundPlaybackTest, EachMusicsLengthIsItsOwnLengthNotItsPosition) {
  ToneEntry(SOUND_BGS, 2, "wind.wav", 200.0, 3.0);
  g_soundManager.Play(SOUND_BGM, 1, 0, 700, -1);
  g_soundManager.Play(SOUND_BGS, 2, 0, 300, -1);
  EXPECT_EQ(g_soundManager.LengthMs(SOUND_BGM), 2000);
  EXPECT_EQ(g_soundManager.LengthMs(SOUND_BGS), 3000);
  EXPECT_EQ(g_soundManager.PositionMs(SOUND_BGS), 300);
  EXPECT_EQ(g_soundManager.LengthMs(SOUND_SE), 0);
}

TEST_F(SoundPlaybackTest, TheGateRecordsTheIdBeforeItsConversionAndVolumesFollowTheMasters) {
  g_seAndBgm = 1;
  g_soundManager.Play(SOUND_BGM, 65535, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgmId, 65535);
  g_soundManager.Play(SOUND_BGS, -4, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgsId, -1) << "ids below -1 are ignored";
  g_soundManager.Play(SOUND_BGM, 1, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgmId, 1);
  EXPECT_EQ(Bgm(1), 0) << "nothing loads";
  g_soundManager.Play(SOUND_BGM, -1, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgmId, -1) << "the stop is recorded too";

  g_seAndBgm = 3;
  g_system.currentBgmId = -1;
  Entry(SOUND_BGM, 4, "a.wav", 1);
  Entry(SOUND_BGS, 4, "brook.wav", 1);
  g_system.bgmMasterVolume = g_system.bgsMasterVolume = 50;
  g_soundManager.Play(SOUND_BGM, 4, 0, 0, -1);
  g_soundManager.Play(SOUND_BGS, 4, 0, 0, -1);
  EXPECT_EQ(g_soundManager.bgmVolume, 0);
  EXPECT_EQ(g_soundManager.bgsVolume, 1) << "a BGS is at least 1";
}

// Sound effects sound under settings 1 and 3 of "SEandBGM", 3 being the
// setting a game starts with; under 0 and 2 none is queued.
TEST_F(SoundPlaybackTest, TheGateLetsSoundEffectsSoundUnderSettings1And3) {
  ResetVizuIniSettings();
  const struct {
    int32_t setting;
    bool sounds;
  } cases[] = {{g_seAndBgm, true}, {0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "SEandBGM=" << c.setting);
    g_seAndBgm = c.setting;
    g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
    g_soundManager.Update();
    ASSERT_EQ(g_soundManager.seHandles.size(), c.sounds ? 1u : 0u) << "sound effects queued";
    if (c.sounds) {
      EXPECT_EQ(Playing(g_soundManager.seHandles[0]), 1) << "the effect plays";
    }
    g_soundManager.StopSe(-1);
  }
}

// A sound effect's volume item is a percentage of the master sound-effect
// volume, a product below 1 still sounding; an item of 0 plays at the
// master volume itself.
struct SeVolumeCase {
  const char* name;
  int32_t item, master, kitVolume;
};

void PrintTo(const SeVolumeCase& row, std::ostream* out) { *out << row.name; }

class SeVolumeTest : public SoundPlaybackTest, public ::testing::WithParamInterface<SeVolumeCase> {};

TEST_P(SeVolumeTest, TheKitGetsTheItemsShareOfTheMaster) {
  const SeVolumeCase& row = GetParam();
  Entry(SOUND_SE, 2, "beep.wav", row.item);
  g_system.seMasterVolume = row.master;
  g_soundManager.Play(SOUND_SE, 2, 0, 0, 0);
  ASSERT_EQ(g_soundManager.seHandles.size(), 1u);
  EXPECT_EQ(Volume(g_soundManager.seHandles[0]), row.kitVolume);
}

INSTANTIATE_TEST_SUITE_P(Items, SeVolumeTest,
                         ::testing::Values(SeVolumeCase{"Item0PlaysAtTheMaster", 0, 40, 100},
                                           SeVolumeCase{"Item0AtAFullMaster", 0, 100, 250},
                                           SeVolumeCase{"HalfOfTheMaster", 50, 40, 50},
                                           SeVolumeCase{"ATinyShareStillSounds", 1, 40, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundPlaybackTest, TempoScalesTheFrequencyAndLargeProductsStayInRange) {
  Entry(SOUND_BGM, 5, "a.wav", 0, 150);
  g_soundManager.Play(SOUND_BGM, 5, 0, 0, -1);
  EXPECT_EQ(Frequency(g_soundManager.bgmHandle), kToneRate * 150 / 100);
  EXPECT_EQ(g_system.currentBgmTempo, 150);
  Entry(SOUND_BGM, 6, "b.wav", 2000000000, 2000000000);
  g_system.bgmMasterVolume = 2000000000;
  g_soundManager.Play(SOUND_BGM, 6, 0, 0, -1);
  EXPECT_EQ(g_soundManager.bgmVolume, 2147483647);
  Updates(2);
  EXPECT_EQ(Volume(g_soundManager.bgmHandle), 255);
  EXPECT_GT(Frequency(g_soundManager.bgmHandle), 0);
}

TEST_F(SoundPlaybackTest, ATempoChangeReachesThePlayingMusicAtOnce) {
  Entry(SOUND_BGM, 5, "a.wav", 0, 100);
  Entry(SOUND_BGS, 4, "brook.wav", 0, 100);
  g_soundManager.Play(SOUND_BGM, 5, 0, 0, -1);
  g_soundManager.Play(SOUND_BGS, 4, 0, 0, -1);
  g_soundManager.SetTempo(SOUND_BGM, 50);
  g_soundManager.SetTempo(SOUND_BGS, 200);
  EXPECT_EQ(g_soundManager.bgmTempo, 50);
  EXPECT_EQ(Frequency(g_soundManager.bgmHandle), kToneRate * 50 / 100);
  EXPECT_EQ(Frequency(g_soundManager.bgsHandle), kToneRate * 200 / 100);
}

// A one-second BGM file whose loop tags say: loop from 0.25 s to 0.5 s.
constexpr int32_t kTagStart = kToneRate / 4, kTagLength = kToneRate / 4;

std::vector<uint8_t> TaggedOgg() {
  return WriteOggVorbis(SynthTone({.hz = 400.0, .seconds = 1.0}, kToneRate), kToneRate,
                        {.start = kTagStart, .length = kTagLength});
}

// A WAV whose tags stand as text in a comment chunk before its samples: the
// file's decoder reads no loop tags there, so only the manager's own reading
// of the file's first bytes can set its loop.
std::vector<uint8_t> TaggedWav() {
  std::vector<uint8_t> wav = ToneWav(400.0, 1.0);
  const std::string text = "LOOPSTART=" + std::to_string(kTagStart) + "\nLOOPLENGTH=" + std::to_string(kTagLength);
  std::vector<uint8_t> comment(text.begin(), text.end());
  comment.resize(comment.size() + 2 - comment.size() % 2, 0);  // ends in 0, padded to an even size
  auto put32 = [](std::vector<uint8_t>& out, size_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T'};
  put32(list, 4 + 8 + comment.size());
  list.insert(list.end(), {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T'});
  put32(list, comment.size());
  list.insert(list.end(), comment.begin(), comment.end());
  constexpr size_t kAfterFormat = 36;  // "RIFF", its size, "WAVE" and the format chunk
  wav.insert(wav.begin() + kAfterFormat, list.begin(), list.end());
  std::vector<uint8_t> riffSize;
  put32(riffSize, wav.size() - 8);
  std::copy(riffSize.begin(), riffSize.end(), wav.begin() + 4);
  return wav;
}

struct LoopTagCase {
  const char* name;
  const char* file;
  std::vector<uint8_t> (*make)();
};

void PrintTo(const LoopTagCase& c, std::ostream* os) { *os << c.name; }

class BgmLoopTagTest : public SoundPlaybackTest, public ::testing::WithParamInterface<LoopTagCase> {};

TEST_P(BgmLoopTagTest, TheMusicWrapsFromTheTaggedEndToTheTaggedStart) {
  const std::vector<uint8_t> bytes = GetParam().make();
  ASSERT_FALSE(bytes.empty());
  PutSound(GetParam().file, bytes);
  Entry(SOUND_BGM, 5, GetParam().file);
  StartBgm(5);
  const int32_t handle = Bgm(5);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(Mixer().TotalTimeMs(handle), 1000);
  // 0.7 s of play: to the tagged end at 0.5 s, then 0.2 s from the tagged
  // start at 0.25 s. Looping at the file's end would be at 0.7 s, looping
  // back to the file's start at 0.2 s.
  RenderSeconds(0.7);
  EXPECT_EQ(Playing(handle), 1);
  EXPECT_NEAR(Mixer().CurrentTimeMs(handle), 450, 15);
}

// The music stopped (let go at once) or replaced (let go when its fade
// ends): the manager keeps nothing of its handle, its loop points neither.
TEST_P(BgmLoopTagTest, AMusicLetGoLeavesNothingOfItsHandle) {
  PutSound(GetParam().file, GetParam().make());
  Entry(SOUND_BGM, 5, GetParam().file);
  for (const int32_t next : {-1, 1}) {
    SCOPED_TRACE(next);
    StartBgm(5);
    const int32_t handle = Bgm(5);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(g_soundManager.loopStartByHandle.count(handle), 1u);
    g_soundManager.Play(SOUND_BGM, next, 0, 0, -1);
    Updates(2);
    EXPECT_EQ(Playing(handle), -1) << "released";
    EXPECT_EQ(g_soundManager.baseFrequencyByHandle.count(handle), 0u);
    EXPECT_EQ(g_soundManager.loopStartByHandle.count(handle), 0u);
    EXPECT_EQ(g_soundManager.loopEndByHandle.count(handle), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BgmLoopTagTest,
                         ::testing::Values(LoopTagCase{"OggVorbis", "tagged.ogg", TaggedOgg},
                                           LoopTagCase{"WavWithTagText", "tagged.wav", TaggedWav}),
                         [](const ::testing::TestParamInfo<LoopTagCase>& info) { return std::string(info.param.name); });

TEST_F(SoundPlaybackTest, Tag0SharesTheLoadedSoundAndOtherTagsPlayDuplicatesTheyRelease) {
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 7);
  const int32_t loaded = g_soundManager.handleById[SOUND_SE][1];
  ASSERT_EQ(g_soundManager.seHandles.size(), 3u);
  EXPECT_EQ(g_soundManager.seHandles[0], loaded);
  EXPECT_EQ(g_soundManager.seHandles[1], loaded);
  const int32_t duplicate = g_soundManager.seHandles[2];
  EXPECT_NE(duplicate, loaded);
  g_soundManager.Update();
  EXPECT_EQ(Playing(loaded), 1);
  EXPECT_EQ(Playing(duplicate), 1);
  RenderSeconds(0.2);
  g_soundManager.Update();
  EXPECT_TRUE(g_soundManager.seHandles.empty());
  EXPECT_EQ(Playing(duplicate), -1) << "the copy's own handle is released";
  EXPECT_EQ(g_soundManager.handleById[SOUND_SE][1], 0) << "the last copy lets the loaded sound go";
}

// The shared sound restarted every frame before it ends (footsteps, a
// cursor held down): one copy stays queued, not one a play, and the sound
// goes once it has ended.
TEST_F(SoundPlaybackTest, ASharedEffectRestartedEveryFrameStaysQueuedOnce) {
  for (int frame = 0; frame < 100; ++frame) {
    g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
    g_soundManager.Update();
  }
  const int32_t loaded = g_soundManager.handleById[SOUND_SE][1];
  EXPECT_EQ(g_soundManager.seHandles, (std::vector<int32_t>{loaded}));
  EXPECT_EQ(Playing(loaded), 1);
  RenderSeconds(0.2);
  g_soundManager.Update();
  EXPECT_TRUE(g_soundManager.seHandles.empty());
  EXPECT_EQ(g_soundManager.handleById[SOUND_SE][1], 0) << "the ended sound is let go";
}

TEST_F(SoundPlaybackTest, StoppingByTagLeavesOtherTagsAndStoppingAllStopsLoadedEffects) {
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 5);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 6);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
  g_soundManager.Update();
  ASSERT_EQ(g_soundManager.seHandles.size(), 3u) << "each effect is queued";
  const int32_t tag5 = g_soundManager.seHandles[0], tag6 = g_soundManager.seHandles[1];
  const int32_t loaded = g_soundManager.seHandles[2];
  g_soundManager.StopSe(5);
  EXPECT_EQ(Playing(tag5), -1);
  EXPECT_EQ(Playing(tag6), 1);
  EXPECT_EQ(Playing(loaded), 1);
  EXPECT_EQ(g_soundManager.seTags, (std::vector<int32_t>{6, 0}));
  g_soundManager.StopSe(0);
  EXPECT_EQ(Playing(loaded), 0) << "stopped, still loaded";
  EXPECT_EQ(Playing(tag6), 1);
  EXPECT_EQ(g_soundManager.seTags, (std::vector<int32_t>{6}));
  g_soundManager.StopSe(-1);
  EXPECT_TRUE(g_soundManager.seHandles.empty());
}

// The stop id, as a variable gives it and as the sound command's 16-bit
// field gives it: the music stops, with no id left as the current one, and
// every sound effect stops.
class StopIdTest : public SoundPlaybackTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(StopIdTest, StopsTheMusicAndTheEffects) {
  const int32_t stop = GetParam();
  StartBgm(1);
  const int32_t music = Bgm(1);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 4);
  g_soundManager.Update();
  const std::vector<int32_t> effects = g_soundManager.seHandles;
  ASSERT_EQ(effects.size(), 2u);

  g_soundManager.Play(SOUND_BGM, stop, 0, 0, -1);
  g_soundManager.Play(SOUND_SE, stop, 0, 0, -1);
  EXPECT_EQ(g_system.currentBgmId, -1);
  EXPECT_EQ(g_soundManager.bgmHandle, 0);
  EXPECT_NE(Playing(music), 1);
  EXPECT_TRUE(g_soundManager.seHandles.empty());
  for (const int32_t effect : effects) EXPECT_NE(Playing(effect), 1) << effect;
}

INSTANTIATE_TEST_SUITE_P(Ids, StopIdTest, ::testing::Values(-1, 65535));

TEST_F(SoundPlaybackTest, DelaysAndStopRequestsWaitTheirFrames) {
  g_soundManager.Play(SOUND_SE, 1, 10, 0, 3);
  ASSERT_EQ(g_soundManager.seHandles.size(), 1u) << "the effect is queued";
  const int32_t copy = g_soundManager.seHandles[0];
  Updates(10);
  EXPECT_EQ(Playing(copy), 0);
  g_soundManager.Update();
  EXPECT_EQ(Playing(copy), 1) << "starts in the 11th update, 10 frames after the call";

  g_soundManager.Play(SOUND_SE, 1, 0, 0, 3);
  g_soundManager.Play(SOUND_SE, 1, 0, 0, 4);
  g_soundManager.Update();
  g_soundManager.Play(SOUND_SE, -1, 10, 0, 3);
  Updates(10);
  EXPECT_EQ(g_soundManager.seTags, (std::vector<int32_t>{3, 3, 4, 3}));
  g_soundManager.Update();
  EXPECT_EQ(g_soundManager.seTags, (std::vector<int32_t>{4})) << "the request stops tag 3 in the 11th update";
  g_soundManager.Play(SOUND_SE, -1, 0, 0, 4);
  EXPECT_TRUE(g_soundManager.seTags.empty()) << "without a delay at once";
}

// An update stands for g_frameMultiplier game frames: a delay of 10 frames
// ends after the updates that cover them, and the copy starts in the next.
TEST_F(SoundPlaybackTest, ADelayCountsGameFramesUnderAFrameMultiplier) {
  const struct {
    int32_t multiplier, startsInUpdate;
  } cases[] = {{1, 11}, {2, 6}, {3, 5}, {10, 2}, {11, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplier);
    g_frameMultiplier = c.multiplier;
    g_soundManager.Play(SOUND_SE, 1, 10, 0, 3);
    const int32_t copy = g_soundManager.seHandles.back();
    Updates(c.startsInUpdate - 1);
    EXPECT_EQ(Playing(copy), 0);
    g_soundManager.Update();
    EXPECT_EQ(Playing(copy), 1);
    g_soundManager.Play(SOUND_SE, -1, 0, 0, 3);
    ASSERT_TRUE(g_soundManager.seHandles.empty());
  }
}

TEST_F(SoundPlaybackTest, NegativeFadesCountAs0AndANegativeDelayNeverStarts) {
  StartBgm(1);
  g_soundManager.Play(SOUND_BGM, 2, -7, 0, -1);
  EXPECT_EQ(g_soundManager.bgmFadeFrames, 1);
  Updates(2);
  EXPECT_EQ(Volume(g_soundManager.bgmHandle), 250);
  g_soundManager.Play(SOUND_BGS, 1, -2147483647 - 1, 0, -1);
  EXPECT_EQ(g_soundManager.bgsFadeFrames, 1);
  g_soundManager.Play(SOUND_SE, 1, -3, 0, 9);
  EXPECT_EQ(g_soundManager.seDelays, (std::vector<int32_t>{-3}));
  ASSERT_EQ(g_soundManager.seHandles.size(), 1u) << "the effect is queued";
  const int32_t copy = g_soundManager.seHandles[0];
  Updates(2);
  EXPECT_TRUE(g_soundManager.seHandles.empty());
  EXPECT_EQ(Playing(copy), -1);
}

// A music stopped with no fade lets go of a numbered entry's sound, which
// its next play loads again, and keeps a sound given by name while its
// name's cache holds it (until the stop's fade step): played again, at once
// or after that step, either sounds, and no more than one sound is held
// however often it is stopped and played.
TEST_F(SoundPlaybackTest, AMusicStoppedWithoutAFadeSoundsWhenPlayedAgainAndHoldsOneSound) {
  for (const int32_t kind : {SOUND_BGM, SOUND_BGS}) {
    for (const bool byName : {false, true}) {
      for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << (byName ? " by name" : " by number")
                                          << (atOnce ? ", played again at once" : ", played again after the fade"));
        g_runState.namedSoundRing = {0, 0, 0};
        PutSound("tune.wav", ToneWav(440.0, 2.0));
        Entry(kind, 3, "tune.wav");
        for (int round = 0; round < 3; ++round) {
          SCOPED_TRACE(round);
          const int32_t id = byName ? g_soundManager.PlayNamed(kind, 0, 0, 100, 100, 0, "tune.wav") : 3;
          ASSERT_GE(id, 0);
          g_soundManager.Play(kind, id, 0, 0, -1);
          Updates(2);
          const int32_t handle = kind == SOUND_BGM ? g_soundManager.bgmHandle : g_soundManager.bgsHandle;
          EXPECT_EQ(Playing(handle), 1);
          EXPECT_EQ(Mixer().SoundCount(), 1u);
          g_soundManager.Play(kind, -1, 0, 0, -1);
          if (!atOnce) {
            Updates(2);
            EXPECT_NE(Playing(handle), 1);
          }
        }
        Updates(2);
        EXPECT_LE(Mixer().SoundCount(), 1u);
        EXPECT_EQ(Reports(), 0);
        ResetSoundManager();
        g_soundManager.SizeTables();
      }
    }
  }
}

TEST_F(SoundPlaybackTest, StoppingWithAFadeSilencesTheBgmWithinItsFrames) {
  StartBgm(1);
  const int32_t a = Bgm(1);
  g_soundManager.Play(SOUND_BGM, -1, 60, 0, -1);
  EXPECT_EQ(g_system.currentBgmId, -1);
  EXPECT_EQ(g_system.currentBgmName, "");
  Updates(60);
  EXPECT_GT(Volume(a), 0);
  g_soundManager.Update();
  EXPECT_LE(Volume(a), 2) << "near silence in update 61";
  g_soundManager.Update();
  EXPECT_EQ(Playing(a), -1) << "stopped and released when the counter reaches 0";
}

TEST_F(SoundPlaybackTest, SystemSoundsPlayEntriesThatNameAFileAsDuplicates) {
  PlaySystemSound(1);
  PlaySystemSound(2);    // no file
  PlaySystemSound(-1);
  PlaySystemSound(500);  // no such entry
  EXPECT_EQ(g_soundManager.seTags, (std::vector<int32_t>{-1}));
  EXPECT_EQ(Reports(), 0);
}

struct MidiVolumeCase {
  int32_t percent, current, old;
};

TEST(SoundLevels, MidiMasterVolumesOfPercentages) {
  for (const MidiVolumeCase& c : {MidiVolumeCase{100, -12, -6}, MidiVolumeCase{50, -76, -38},
                                  MidiVolumeCase{0, -125, -69}}) {
    const double level = sound_levels::MidiLevel(c.percent);
    EXPECT_EQ(sound_levels::MidiMasterVolume(level, 211), c.current) << c.percent;
    EXPECT_EQ(sound_levels::MidiMasterVolume(level, 210), c.old) << c.percent;
  }
}

TEST_F(SoundPlaybackTest, AMidiBgmStartsSilentFadesInAndPausesAtVolume0) {
  InstallRecordingMidi();
  PutSound("town.mid", std::vector<uint8_t>(30, 1));
  Entry(SOUND_BGM, 7, "town.mid", 0, 0, 40);
  g_system.bgmMasterVolume = 0;
  g_soundManager.Play(SOUND_BGM, 7, 0, 0, -1);
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 8 30", "volume -127", "tempo 100", "play 8 0 24", "pause"}));
  EXPECT_EQ(g_runState.midiPaused, 1);
  EXPECT_EQ(g_system.currentBgmLoop, 0);

  MidiCalls().clear();
  // A volume written while the piece is paused: a three-frame fade to 100.
  g_system.bgmMasterVolume = 100;
  g_soundManager.bgmVolume = 100;
  g_soundManager.bgmFadeLeft = g_soundManager.bgmFadeFrames = 3;
  Updates(4);
  EXPECT_EQ(MidiCalls().front(), "restart") << "goes on where it halted";
  EXPECT_EQ(MidiCalls().back(), "volume -12");
  EXPECT_EQ(g_runState.midiPaused, 0);

  MidiCalls().clear();
  StartBgm(1);  // a kit BGM replaces it: the MIDI piece fades out and stops
  EXPECT_EQ(MidiCalls().back(), "stop");
}

TEST_F(SoundPlaybackTest, OldDataPlaysOnTheQuieterScaleAndEveryCurveRises) {
  g_editorVersion = 210;
  StartBgm(1);
  EXPECT_EQ(Volume(g_soundManager.bgmHandle), 100);
  EXPECT_EQ(Mixer().Curve(), platform::VolumeCurve::Legacy);
  EXPECT_LT(platform::VolumeToGain(100, platform::VolumeCurve::Legacy),
            platform::VolumeToGain(250, platform::VolumeCurve::Loudness));
  g_editorVersion = 211;
  g_soundManager.Update();
  EXPECT_EQ(Mixer().Curve(), platform::VolumeCurve::Loudness);
  for (auto curve : {platform::VolumeCurve::Legacy, platform::VolumeCurve::Loudness})
    for (int v = 1; v <= 255; ++v) EXPECT_GT(platform::VolumeToGain(v, curve), platform::VolumeToGain(v - 1, curve));
}

}  // namespace
}  // namespace sound_testing
