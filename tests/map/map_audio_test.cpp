// The map's music: its BGM and BGS items by id, by name, stopped or left
// playing, against a recording sound host; the volumes are set anew.
#include <string>
#include <vector>

#include "map_fixture.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

// Runs PlayMapAudio on a freshly written map and compares the host's whole log in order, so an
// extra, missing or swapped call fails. A case pairs the map's two music numbers with the state
// that can change the outcome. The last test reads volumes and fade fields instead of the log.
struct AudioCase {
  const char* name;
  int32_t bgm, bgs;
  int32_t namedAnswer;
  int32_t currentBgsId;
  int32_t itemCount;
  std::vector<std::string> expected;
};

class MapAudio : public MapTest, public ::testing::WithParamInterface<AudioCase> {
 protected:
  void TearDown() override {
    // The sound manager is global; without this its volumes and fades would carry over into the
    // next case.
    ResetSoundManager();
    MapTest::TearDown();
  }
};

TEST_P(MapAudio, PlaysStopsOrLeavesTheMusic) {
  const AudioCase& c = GetParam();
  MapData map;
  map.ResizeLayers();
  // itemCount cuts the written items short: at 5 both names are missing, at 6 only the BGS name
  // is.
  WriteMaps({{map, {c.bgm, c.bgs, 0, -1}, {"town.ogg", "wind.ogg", ""}}}, c.itemCount);
  g_map.mapId = 0;
  g_system.currentBgsId = c.currentBgsId;
  // The host gives this number back for a named sound: 40 is then played as an id, while -10 means
  // there is nothing to play.
  hostLog_.namedAnswer = c.namedAnswer;
  g_map.PlayMapAudio();
  EXPECT_EQ(hostLog_.sounds, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapAudio,
    ::testing::Values(
        AudioCase{"by id", 3, 4, 40, -1, 8, {"play 0 3 fade 5", "play 1 4 fade 5"}},
        AudioCase{"-1 stops", -1, -1, 40, -1, 8, {"play 0 -1 fade 5", "play 1 -1 fade 5"}},
        AudioCase{"-2 leaves the music", -2, -5, 40, -1, 8, {}},
        AudioCase{"by name", -3, -3, 40, -1, 8,
                  {"named 0 town.ogg fade 5", "play 0 40 fade 5", "named 1 wind.ogg fade 5", "play 1 40 fade 5"}},
        AudioCase{"by name, nothing to play", -3, 2, -10, -1, 8, {"named 0 town.ogg fade 5", "play 1 2 fade 5"}},
        AudioCase{"BGS by name, nothing while the BGS is one by name", -2, -3, -10, -3, 8,
                  {"named 1 wind.ogg fade 5"}},
        AudioCase{"BGS by name, -10 played while the BGS is another", -2, -3, -10, 4, 8,
                  {"named 1 wind.ogg fade 5", "play 1 -10 fade 5"}},
        AudioCase{"no name items", -3, -3, 40, -1, 5, {}},
        AudioCase{"a BGM name but no BGS name", -3, -3, 40, -1, 6, {"named 0 town.ogg fade 5", "play 0 40 fade 5"}}));

TEST_F(MapTest, TheMapsMusicTakesItsFullVolumeAtOnce) {
  MapData map;
  map.ResizeLayers();
  WriteMaps({{map, {-3, 5, 0, -1}, {"town.ogg", "", ""}}});
  g_map.mapId = 0;
  g_runState.namedSoundVolume = 80;
  g_runState.bgsBaseVolume = 60;
  g_system.bgmMasterVolume = 50;
  g_soundManager.bgmVolume = 33;
  g_map.PlayMapAudio();
  EXPECT_EQ(g_runState.bgmBaseVolume, 80) << "the volume the named sound was entered with";
  EXPECT_EQ(g_soundManager.bgmFadeFromVolume, 33);
  // A one-frame fade with none left is already over, so the volume stands at its target and not at
  // 33.
  EXPECT_EQ(g_soundManager.bgmFadeFrames, 1);
  EXPECT_EQ(g_soundManager.bgmFadeLeft, 0);
  EXPECT_EQ(g_system.currentBgmVolume, 80);
  // The base volume 80 under a master volume of 50 percent gives 40.
  EXPECT_EQ(g_soundManager.bgmVolume, 40);
  EXPECT_EQ(g_system.currentBgsVolume, 60);
  EXPECT_EQ(g_soundManager.bgsVolume, 60);
  // This test runs on MapTest, whose teardown is not the one above, so it resets the manager
  // itself.
  ResetSoundManager();
}

}  // namespace
}  // namespace map_testing
