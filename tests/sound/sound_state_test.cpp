// The manager's state: table sizes and id limits from the data counts, the
// release of loaded sounds, the reset, and the copy the restart makes.
#include <gtest/gtest.h>

#include "sound_manager_fixture.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace sound_testing {
namespace {

// One row: the BGM count handed to BuildSoundTypes and the two results expected from it.
struct CountCase {
  int32_t bgmCount;  // -1: no BGM type (nor the ones after it)
  // Expected length of bgmIsMidiById, the count plus 20: 300 gives 320, and -1 still gives 19.
  size_t marks;
  // Expected BGM id limit, the count minus 10. It is not held at zero: -1 gives -11.
  int32_t bgmLimit;
};

class SoundStateTest : public SoundManagerTest {};

TEST_F(SoundStateTest, DataCountsGiveTheMidiTableAndTheIdLimits) {
  for (const CountCase& c : {CountCase{300, 320, 290}, CountCase{-1, 19, -11}, CountCase{10, 30, 0}}) {
    BuildSoundTypes(c.bgmCount, 30, 30);
    // Non-zero values, so that the zeros checked below can come only from the calls that follow.
    g_runState.namedSoundRing = {4, 5, 6};
    g_runState.SetSoundIdLimits();
    EXPECT_EQ(g_soundManager.SizeTables(), 1);
    EXPECT_EQ(g_soundManager.bgmIsMidiById.size(), c.marks) << c.bgmCount;
    EXPECT_EQ(g_runState.soundIdLimits[SOUND_BGM], c.bgmLimit) << c.bgmCount;
    EXPECT_EQ(g_runState.namedSoundRing, (std::array<int32_t, 3>{0, 0, 0})) << "the ring starts again";
  }
}

// ReleaseSounds(false) spares what plays or waits to play and drops the rest; ReleaseSounds(true)
// then drops those too.
TEST_F(SoundStateTest, ReleasingWhatDoesNotPlayKeepsPlayingSoundsAndQueuedEffects) {
  ToneEntry(SOUND_BGM, 1, "tune.wav");
  ToneEntry(SOUND_BGS, 2, "wind.wav");
  ToneEntry(SOUND_SE, 3, "queued.wav");
  ToneEntry(SOUND_SE, 4, "idle.wav");
  g_soundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  g_soundManager.Play(SOUND_SE, 3, 50, 0, 0);  // queued for 50 frames, not playing
  // LoadById gives a sound a handle without starting it, which makes these two the idle ones. The
  // asserts matter: had nothing loaded, the later checks for 0 would pass without a release.
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_BGS, 2));
  ASSERT_TRUE(g_soundManager.LoadById(SOUND_SE, 4));
  // Handles are copied now because a release sets the table entries to 0, while the idle one is
  // still needed to look up its frequency and its state in the kit.
  const int32_t playing = g_soundManager.handleById[SOUND_BGM][1];
  const int32_t queued = g_soundManager.handleById[SOUND_SE][3];
  const int32_t idle = g_soundManager.handleById[SOUND_SE][4];
  // A named sound in the same id's cache entry goes with it.
  g_soundCaches[0]["Data/wind.wav"] = g_soundManager.handleById[SOUND_BGS][2];

  EXPECT_TRUE(g_soundManager.ReleaseSounds(false));
  EXPECT_EQ(g_soundManager.handleById[SOUND_BGM][1], playing);
  EXPECT_EQ(g_soundManager.handleById[SOUND_SE][3], queued);
  EXPECT_EQ(g_soundManager.handleById[SOUND_BGS][2], 0);
  EXPECT_EQ(g_soundManager.handleById[SOUND_SE][4], 0);
  EXPECT_EQ(g_soundManager.baseFrequencyByHandle[idle], 0);
  EXPECT_EQ(Playing(idle), -1) << "released in the kit";
  EXPECT_EQ(g_soundCaches[0].count("Data/wind.wav"), 0u);

  EXPECT_TRUE(g_soundManager.ReleaseSounds(true));
  EXPECT_EQ(g_soundManager.handleById[SOUND_BGM][1], 0);
  EXPECT_EQ(Mixer().SoundCount(), 0u);
  EXPECT_TRUE(g_soundCaches[0].empty() && g_soundCaches[1].empty());
}

TEST_F(SoundStateTest, AfterAResetTheFrameStepLeavesEveryVolumeAlone) {
  ToneEntry(SOUND_BGM, 1, "tune.wav");
  g_soundManager.Play(SOUND_BGM, 1, 30, 0, 0);
  g_soundManager.Update();
  g_soundCaches[1]["Data/x.wav"] = 0;
  EXPECT_EQ(g_soundManager.Reset(), 1);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, -1);
  EXPECT_EQ(g_soundManager.bgsFadeLeft, -1);
  EXPECT_EQ(g_soundManager.preloaded, 0);
  EXPECT_TRUE(g_soundCaches[1].empty());
  // Even a sound taken for the current BGM and BGS keeps its volume: no fade runs.
  const int probe = Mixer().LoadFromSamples(std::vector<float>(100, 0.1f), 1, kToneRate);
  // One handle stands in all three places a fade could act on, so a volume change from any of them
  // would show on the probe.
  g_soundManager.bgmHandle = g_soundManager.bgsHandle = g_soundManager.prevBgmHandle = probe;
  Mixer().SetVolume(probe, 77);
  Updates(5);
  EXPECT_EQ(Volume(probe), 77);
}

TEST_F(SoundStateTest, AssignFromAFreshManagerEqualsConstructionButKeepsTheCaches) {
  ToneEntry(SOUND_BGM, 1, "tune.wav");
  // Play, Update and the pushed handle move the manager away from its constructed state, so the
  // equality below is not met from the start.
  g_soundManager.Play(SOUND_BGM, 1, 10, 0, 0);
  g_soundManager.Update();
  g_soundManager.namedSeHandles.push_back(7);
  {
    Vizu_SoundManager fresh;
    // Put in after the fresh manager is built, so that only Assign lies between this entry and the
    // check that it survives.
    g_soundCaches[0]["Data/kept.wav"] = 5;
    g_soundManager.Assign(fresh);
    EXPECT_EQ(g_soundCaches[0].count("Data/kept.wav"), 1u) << "Assign leaves the caches alone";
    const SoundManagerFields constructed;
    // The cast compares the SoundManagerFields part alone; the caches are globals outside it.
    EXPECT_TRUE(static_cast<const SoundManagerFields&>(g_soundManager) == constructed);
  }
  EXPECT_TRUE(g_soundCaches[0].empty()) << "the fresh manager's destructor empties them";
  EXPECT_EQ(Mixer().SoundCount(), 0u) << "and releases every kit sound";
}

}  // namespace
}  // namespace sound_testing
