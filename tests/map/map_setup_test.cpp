// Setting a map up from its file and its system-database entry; the reload
// of layers and of test-play data.
#include <string>
#include <vector>

#include "data/common_event.h"
#include "data/common_events_file.h"
#include "map_fixture.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

// Builds maps from files and database entries and checks what Setup, ReloadLayers,
// ReloadTestPlayData and the event refresh leave in the globals. SmallMap makes a 6 by 5 map with
// one marked cell and three events, two of them sharing a name. WriteMaps stores such maps with
// their database entries, and it must run before Setup, which takes the map's number in that list.
// SetUp supplies a single tileset, number 0, so another number is outside the list.
MapData SmallMap(int32_t tileSetNumber = 0) {
  MapData map;
  map.header.width = 6;
  map.header.height = 5;
  map.header.tileSetNumber = tileSetNumber;
  map.ResizeLayers();
  map.layers[0][1][2] = 4;
  for (int32_t id : {3, 1}) {
    MapEvent event;
    event.id = id;
    event.name = id == 3 ? "twin" : "twin";
    event.x = id;
    event.y = 1;
    map.events.push_back(event);
  }
  MapEvent other;
  other.id = 5;
  other.name = "other";
  map.events.push_back(other);
  return map;
}

class MapSetupTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    TileSet set;
    set.imageNames[0] = "base.png";
    set.imageNames[31] = "last.png";
    set.chipFlags = {1, 2, 3};
    set.chipTags = {4, 5};
    g_map.tileSets = {set};
  }
};

TEST_F(MapSetupTest, AMapIsBuiltFromItsFileAndTileset) {
  WriteMaps({{SmallMap()}});
  g_map.displayX = 50;
  g_map.Setup(0);
  ASSERT_EQ(g_runState.sceneNumber, SCENE_GAME);
  EXPECT_EQ(g_map.mapId, 0);
  EXPECT_EQ(g_map.Width(), 6);
  // Positions here count half tiles: (2, 4) is cell (1, 2), where SmallMap put chip 4.
  EXPECT_EQ(g_map.TileIdAt(2, 4, 0), 4 + FIRST_CHIP_TILE_ID);
  EXPECT_EQ(g_map.displayX, 0);
  EXPECT_EQ(g_map.baseImageName, "base.png");
  // Image 0 of the tileset is the base image and the autotiles follow it, so image 31 becomes
  // autotile 30.
  EXPECT_EQ(g_map.autotileImageNames[30], "last.png");
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g_map.tileFlagsAtSetup, g_map.tileFlags);
  EXPECT_EQ(g_map.terrainTags, (std::vector<uint8_t>{4, 5}));
  ASSERT_EQ(g_map.events.size(), 3u);
  EXPECT_EQ(&g_mapEvents, &g_map.events) << "one list, two names";
  // SmallMap pushes event 3 before event 1, yet the built list is expected to begin with 1. Event
  // 3 then comes after it and takes the shared name.
  EXPECT_EQ(g_map.events[0].id, 1) << "in the file's order";
  EXPECT_EQ(g_map.events[0].mapNumber, 0);
  EXPECT_EQ(g_map.scrollSpeedX, 4);
  EXPECT_EQ(g_map.eventIdsByName.at("twin"), 3) << "the later of two names wins";
  EXPECT_EQ(g_map.eventIdsByName.at("other"), 5);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(MapSetupTest, ATilesetOutsideTheListIsReportedAndEmpty) {
  WriteMaps({{SmallMap(4)}});
  g_map.Setup(0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "存在しないタイルセット番号 4 が指定されています");
  EXPECT_EQ(g_map.tileFlags, TileSet().chipFlags) << "a new, empty tileset";
  EXPECT_TRUE(g_map.baseImageName.empty());
  EXPECT_EQ(g_map.mapId, 0) << "the map is still set up";
  EXPECT_EQ(g_map.events.size(), 3u);
}

TEST_F(MapSetupTest, AMapThatFailsToLoadEndsTheGame) {
  WriteMaps({{SmallMap()}});
  // String 0 of the map's entry is the path of its file, so this makes map 0 point to a file that
  // was not written.
  g_systemDb.types[0].entries[0].stringValues.Set(0, "MapData/Missing.mps");
  g_map.Setup(0);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_QUIT);
  // The scene must be put back, or the next check would pass on the value Setup left.
  g_runState.sceneNumber = SCENE_GAME;
  g_map.ReloadLayers(0);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_QUIT);
}

TEST_F(MapSetupTest, ReloadingLayersKeepsEverythingElse) {
  WriteMaps({{SmallMap()}});
  g_map.Setup(0);
  // One cell and the event list are changed: the cell must come back from the file, while the
  // removed event must stay away.
  g_map.mapData.layers[0][1][2] = 9;
  g_map.events.pop_back();
  g_map.ReloadLayers(0);
  EXPECT_EQ(g_map.mapData.layers[0][1][2], 4);
  EXPECT_EQ(g_map.events.size(), 2u);
}

TEST_F(MapSetupTest, LoopTypesSetTheFlags) {
  // 1 loops x, 2 loops y and 3 both. Other values loop neither, and -1 shows that testing the two
  // low bits is not enough, as it has both set.
  for (const auto& [loop, x, y] : std::vector<std::tuple<int32_t, uint8_t, uint8_t>>{
           {0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 0}, {-1, 0, 0}}) {
    WriteMaps({{SmallMap(), {-2, -2, loop, -1}}});
    g_map.Setup(0);
    EXPECT_EQ(g_map.loopX, x) << loop;
    EXPECT_EQ(g_map.loopY, y) << loop;
  }
}

// The item count, value and text go into the map's database entry; the fields from number on are
// what Setup must leave behind.
struct PanoramaCase {
  const char* name;
  int32_t itemCount;
  int32_t value;
  std::string text;
  int32_t number;
  std::string file;
  int32_t speedX, speedY, parallax;
  uint8_t pending;
};
class PanoramaSetting : public MapSetupTest, public ::testing::WithParamInterface<PanoramaCase> {};

TEST_P(PanoramaSetting, ComesFromTheNumberOrTheText) {
  const PanoramaCase& c = GetParam();
  // 77 and "before" are marks: a case that expects them back shows that Setup left the setting
  // alone.
  g_system.panoramaNumber() = 77;
  g_system.panoramaText() = "before";
  WriteMaps({{SmallMap(), {-2, -2, 0, c.value}, {"", "", c.text}}}, c.itemCount);
  g_map.Setup(0);
  EXPECT_EQ(g_system.panoramaNumber(), c.number) << c.name;
  EXPECT_EQ(g_system.panoramaText(), c.file) << c.name;
  EXPECT_EQ(g_system.panoramaSpeedX(), c.speedX) << c.name;
  EXPECT_EQ(g_system.panoramaSpeedY(), c.speedY) << c.name;
  EXPECT_EQ(g_system.panoramaParallax, c.parallax) << c.name;
  EXPECT_EQ(g_runState.panoramaTextPending, c.pending) << c.name;
}

// The values 4 and -1 go straight into the number and leave the text alone, while -3 takes the
// text line by line: name, speed x, speed y, parallax. A missing, empty or unreadable line counts
// as 0, so "-5px", "+7", "x" give -5, 7, 0. A name gives number -2 and sets pending; without one
// the number is -1, though a speed such as the 4 in "\n4" is still taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanoramaSetting,
    ::testing::Values(
        PanoramaCase{"by number", 8, 4, "", 4, "before", 0, 0, 0, 0},
        PanoramaCase{"none", 8, -1, "", -1, "before", 0, 0, 0, 0},
        PanoramaCase{"one line without a line feed", 8, -3, "Sky.png", -2, "Sky.png", 0, 0, 0, 1},
        PanoramaCase{"lines with an empty one", 8, -3, "Sky.png\r\n10\r\n\r\n3", -2, "Sky.png", 10, 0, 3, 1},
        PanoramaCase{"signs, blanks and junk", 8, -3, "Sky.png\n -5px\n+7\nx", -2, "Sky.png", -5, 7, 0, 1},
        PanoramaCase{"an empty text leaves none", 8, -3, "", -1, "", 0, 0, 0, 0},
        PanoramaCase{"text without a name", 8, -3, "\n4", -1, "", 4, 0, 0, 0},
        PanoramaCase{"-2 leaves it", 8, -2, "Sky.png", 77, "before", 0, 0, 0, 0},
        PanoramaCase{"no text item", 7, -3, "", 77, "before", 0, 0, 0, 0},
        PanoramaCase{"no panorama item", 4, 4, "", 77, "before", 0, 0, 0, 0}));

TEST_F(MapSetupTest, RunningParallelCommonEventsSurviveASecondSetUp) {
  ResizeCommonEventVector(3);
  g_commonEvents[1].trigger = COMMON_START_PARALLEL;
  g_commonEvents[2].trigger = COMMON_START_PARALLEL;
  WriteMaps({{SmallMap()}, {SmallMap()}});
  g_map.Setup(0);
  ASSERT_EQ(g_map.parallelCommonEvents.size(), 2u);
  EXPECT_EQ(g_map.parallelCommonEvents[0].commonEventId, 1) << "in number order";
  // The address identifies the run: a restarted event would have a new interpreter, a surviving
  // one keeps this object through the second Setup.
  const ParallelRun* running = g_map.parallelCommonEvents[1].interpreter.get();
  ASSERT_NE(running, nullptr);
  g_map.Setup(1);
  ASSERT_EQ(g_map.parallelCommonEvents.size(), 2u);
  EXPECT_EQ(g_map.parallelCommonEvents[1].interpreter.get(), running);
  InitCommonEventVector();
}

TEST_F(MapSetupTest, TheTestPlayReloadKeepsTheDisplayOrigin) {
  ResizeCommonEventVector(2);
  g_commonEvents[1].trigger = COMMON_START_PARALLEL;
  WriteMaps({{SmallMap()}});
  g_map.Setup(0);
  const ParallelRun* running = g_map.parallelCommonEvents.at(0).interpreter.get();
  // Setup alone resets displayX to 0, so these values last only if the reload restores them. The
  // cleared events show that Setup did run.
  g_map.displayX = 123;
  g_map.displayY = 456;
  g_map.events.clear();
  ReloadTestPlayData();
  EXPECT_EQ(g_map.displayX, 123);
  EXPECT_EQ(g_map.displayY, 456);
  EXPECT_EQ(g_map.events.size(), 3u) << "the map is set up again";
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
  // An empty list passes too. The old pointer is only compared, never followed, because its run
  // may be gone by now.
  EXPECT_TRUE(g_map.parallelCommonEvents.empty() || g_map.parallelCommonEvents[0].interpreter.get() != running)
      << "the parallel list starts over";
  InitCommonEventVector();
}

TEST_F(MapSetupTest, TheEventRefreshChoosesPagesForTheCurrentMap) {
  WriteMaps({{SmallMap()}});
  g_map.Setup(0);
  g_map.refreshRequested = 1;
  g_map.Update();
  EXPECT_EQ(g_map.refreshRequested, 0);
  EXPECT_EQ(hostLog_.selfMap, 0) << "self variables refer to this map";
  // Without a map the refresh must leave the mark -99 untouched but still clear the request.
  g_map.mapId = -1;
  hostLog_.selfMap = -99;
  g_map.refreshRequested = 1;
  g_map.RefreshEvents();
  EXPECT_EQ(hostLog_.selfMap, -99) << "no map, no refresh";
  EXPECT_EQ(g_map.refreshRequested, 0);
}

}  // namespace
}  // namespace map_testing
