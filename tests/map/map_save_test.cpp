// The map's save section: the round trip of our writer, older versions
// written byte by byte, the layer sentinel, more saved events than the map
// holds, cut sections and counts too large for the data.
#include <string>
#include <vector>

#include "map_fixture.h"
#include "save_bytes.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

// Reads, writes and breaks the save section of a map and checks what is left in the globals.
// MapSectionBytes builds a section in the layout of a given version, Read hands its bytes to the
// save cursor and runs g_map.ReadSave over them, and the tests then look at g_map, g_runState and
// g_saveCursor. SetUp gives a 3 by 2 map of cells 7, one event and one tileset; these cells and
// flags differ from the section's, so a kept value can be told from a read one. The map is not
// rebuilt between two reads in one test, so the second starts from what the first left.
class MapSaveTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    MakeMap(3, 2, {}, 7);
    g_map.events.emplace_back(1, MapEvent{});
    TileSet set;
    set.chipFlags = {5, 6, 7};
    g_map.tileSets = {set};
  }
  // Without setUp the section is laid over the map as it stands. With it the map is also built
  // from its file, so the test must call WriteMaps first.
  bool Read(const SaveBytes& bytes, int16_t version, bool setUp = false) {
    StartReading(bytes.bytes, version);
    return g_map.ReadSave(setUp);
  }
};

TEST_F(MapSaveTest, TheNewestSectionReadsEveryItem) {
  MapSectionBytes section;
  section.reserved = {4, 5};
  ASSERT_TRUE(Read(section.Build(142), 142));
  // An item read with a wrong size would move all that follow, so ending exactly on the last byte
  // shows the reader kept in step.
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
  EXPECT_EQ(g_map.mapId, 1);
  EXPECT_EQ(g_map.displayX, 100);
  EXPECT_EQ(g_map.displayY, 200);
  EXPECT_EQ(g_map.mapData.layers[0][0][1], 11) << "cell (x, y) at x * H + y";
  // With H = 2 a layer has six cells, so cell (2, 1) of layer 2 is number 2 * 6 + 2 * 2 + 1 = 17,
  // counted from a first value of 10.
  EXPECT_EQ(g_map.mapData.layers[2][2][1], 10 + 17);
  EXPECT_EQ(g_map.autotileImageNames[30], "auto30.png");
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{0x0F, 0x101}));
  EXPECT_EQ(g_map.events.at(0).graphicName, "npc.png");
  EXPECT_EQ(g_map.zoom, 150);
  EXPECT_EQ(g_map.zoomStartX, 1);
  EXPECT_EQ(g_map.reservedList, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(g_runState.reloadLayers, 0);
}

TEST_F(MapSaveTest, OurWriterRoundTripsByteForByte) {
  MapSectionBytes section;
  section.events = 2;
  ASSERT_TRUE(Read(section.Build(142), 142));
  // Writing takes two passes: this one only moves the position to measure the size, the next fills
  // the buffer. Both must come to the same length.
  g_saveCursor.StartWriting(true);
  g_map.WriteSave();
  const int32_t measured = g_saveCursor.position;
  g_saveCursor.StartWriting(false);
  g_map.WriteSave();
  EXPECT_EQ(g_saveCursor.Size(), measured);
  EXPECT_EQ(g_saveCursor.buffer, section.Build(142).bytes);
}

TEST_F(MapSaveTest, AMapWithoutEventsWritesNoCharacterSections) {
  g_map.events.clear();
  g_saveCursor.StartWriting(false);
  g_map.WriteSave();
  MapSectionBytes section;
  section.events = 0;
  section.flags = {};
  section.cellBase = 0;
  const std::vector<uint8_t> written = g_saveCursor.buffer;
  // The writer's own output is read back; with no events the reader must still end on the last
  // byte.
  StartReading(written, 142);
  ASSERT_TRUE(g_map.ReadSave(false));
  EXPECT_TRUE(g_map.events.empty());
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
}

TEST_F(MapSaveTest, Version99ReadsOneByteFlagsAndTakesTheCurrentTileset) {
  MapSectionBytes section;
  ASSERT_TRUE(Read(section.Build(99), 99));
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size()) << "one byte per flag";
  EXPECT_EQ(g_map.events.at(0).graphicName, "npc.png") << "the items after the flags are in step";
  // The section's flags were read, but the list ends up as the tileset from SetUp.
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{5, 6, 7})) << "older saves take the current tileset";
}

TEST_F(MapSaveTest, ByteFlagsReplaceOnlyTheLowBits) {
  // Seen at version 99 before the tileset is taken again: the list the
  // bytes were read into.
  g_map.tileSets.clear();
  // Both values have bits above the low byte, which a one-byte flag cannot hold and must leave
  // alone.
  g_map.tileFlags = {0x300, 0x2FF};
  MapSectionBytes section;
  section.flags = {0x0F, 0x01};
  StartReading(section.Build(99).bytes, 99);
  ASSERT_TRUE(g_map.ReadSave(false));
  EXPECT_EQ(reports_.size(), 1u) << "a tileset number outside the list";
  // The first read has already changed the list, so the starting values are put back.
  g_map.tileFlags = {0x300, 0x2FF};
  std::vector<size_t> items;
  section.Build(99, &items);
  // Read again only up to the flags, through a section cut right after them.
  std::vector<uint8_t> bytes = section.Build(99).bytes;
  bytes.resize(items[3 + 2]);
  StartReading(bytes, 99);
  // The read fails before it gets to the tileset, which leaves the merged list to look at: 0x300
  // with byte 0x0F gives 0x30F, and 0x2FF with byte 0x01 gives 0x201.
  EXPECT_FALSE(g_map.ReadSave(false));
  EXPECT_EQ(g_map.tileFlags, (std::vector<int32_t>{0x30F, 0x201}));
}

TEST_F(MapSaveTest, Version104KeepsTheLayersOfTheMapFile) {
  MapSectionBytes section;
  // A width unlike the map's own 3, so a size taken from the section would show.
  section.w = 9;
  ASSERT_TRUE(Read(section.Build(104), 104));
  EXPECT_EQ(g_map.Width(), 3);
  EXPECT_EQ(g_map.mapData.layers[1][2][1], 7);
}

TEST_F(MapSaveTest, Version120HoldsFifteenAutotileNames) {
  // Names 15 and 30 lie past the fifteen saved ones (0 to 14), so the read must not clear them.
  g_map.autotileImageNames[15] = "kept.png";
  g_map.autotileImageNames[30] = "kept too.png";
  ASSERT_TRUE(Read(MapSectionBytes().Build(120), 120));
  EXPECT_EQ(g_map.autotileImageNames[14], "auto14.png");
  EXPECT_EQ(g_map.autotileImageNames[15], "kept.png");
  EXPECT_EQ(g_map.autotileImageNames[30], "kept too.png");
}

TEST_F(MapSaveTest, Version137FlagsGainSixteenAutotileIds) {
  MapSectionBytes section;
  section.flags.clear();
  // Flag i holds i + 1. Sixteen zeros go in at index 16, so old flag 16 (value 17) moves to 32 and
  // old flag 99 (value 100) to 115, the last of 116.
  for (int32_t i = 0; i < 100; ++i) section.flags.push_back(i + 1);
  ASSERT_TRUE(Read(section.Build(137), 137));
  ASSERT_EQ(g_map.tileFlags.size(), 116u);
  EXPECT_EQ(g_map.tileFlags[15], 16);
  for (size_t i = 16; i < 32; ++i) EXPECT_EQ(g_map.tileFlags[i], 0) << i;
  EXPECT_EQ(g_map.tileFlags[32], 17);
  EXPECT_EQ(g_map.tileFlags[115], 100);
}

TEST_F(MapSaveTest, TheLayerSentinelKeepsTheCellsAndAsksForAReload) {
  MapSectionBytes section;
  section.layersSaved = false;
  // One column more than the map has: the old cells must survive the resize and the new column
  // must start at 0.
  section.w = 4;
  ASSERT_TRUE(Read(section.Build(142), 142));
  EXPECT_EQ(g_runState.reloadLayers, 1);
  EXPECT_EQ(g_map.Width(), 4);
  EXPECT_EQ(g_map.mapData.layers[0][2][1], 7) << "the cells kept";
  EXPECT_EQ(g_map.mapData.layers[0][3][1], 0) << "new cells are 0";
  ASSERT_TRUE(Read(MapSectionBytes().Build(142), 142));
  EXPECT_EQ(g_runState.reloadLayers, 0) << "a section with layers clears the request";

  // This setting makes the writer store the sentinel instead of the cells: a 32-bit -1, four bytes
  // of 255 at offset 20.
  g_system.systemValue127 = 1;
  g_saveCursor.StartWriting(false);
  g_map.WriteSave();
  const std::vector<uint8_t> written = g_saveCursor.buffer;
  ASSERT_GE(written.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 20, written.begin() + 24), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(MapSaveTest, MoreSavedEventsGrowTheListAndWarnOnlyWhenApplied) {
  MapSectionBytes section;
  section.events = 3;
  ASSERT_TRUE(Read(section.Build(142), 142));
  ASSERT_EQ(g_map.events.size(), 3u);
  EXPECT_EQ(g_map.events[2].id, 2);
  EXPECT_EQ(g_map.events[2].eventData.pages.size(), 1u) << "a grown event is complete";
  EXPECT_TRUE(reports_.empty()) << "no warning without set-up";

  MapData file;
  file.header.width = 3;
  file.header.height = 2;
  file.ResizeLayers();
  file.events.resize(1);
  file.events[0].id = 0;
  // The section names map 1, so the list needs two maps. The file has one event against three
  // saved ones, which is what the warning is about.
  WriteMaps({{file}, {file}});
  StartReading(section.Build(142).bytes, 142);
  ASSERT_TRUE(g_map.ReadSave(true));
  ASSERT_EQ(g_map.events.size(), 3u);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][2], "このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります");
  EXPECT_EQ(g_map.mapData.header.width, 3);

  // A saved count of 0 does not shrink the list.
  section.events = 0;
  ASSERT_TRUE(Read(section.Build(142), 142));
  EXPECT_EQ(g_map.events.size(), 3u) << "extra events keep their set-up state";
}

TEST_F(MapSaveTest, ACutSectionFailsAtEveryByte) {
  const std::vector<uint8_t> whole = MapSectionBytes().Build(142).bytes;
  // The full length is left out, since that section is the valid one.
  for (size_t length = 0; length < whole.size(); ++length) {
    StartReading(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)), 142);
    EXPECT_FALSE(g_map.ReadSave(false)) << "cut at " << length;
    EXPECT_TRUE(g_saveCursor.overflow) << "cut at " << length;
  }
}

TEST_F(MapSaveTest, CountsBeyondTheDataFailWithoutGrowing) {
  std::vector<size_t> items;
  MapSectionBytes().Build(142, &items);
  // items[k] is the offset after item k: 2 is where W starts, 3 H, 7 the flag count, 8 the event
  // count, 11 the reserved count.
  const auto patched = [](size_t at, int32_t value) {
    std::vector<uint8_t> bytes = MapSectionBytes().Build(142).bytes;
    // Low byte first; the cast to unsigned makes the shift well defined for negative values, so -3
    // becomes FD FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
  };
  for (const auto& [name, at, value] : std::vector<std::tuple<const char*, size_t, int32_t>>{
           {"width 2^31 - 1", items[2], INT32_MAX},
           {"height 2^31 - 1", items[3], INT32_MAX},
           {"negative width", items[2], -3},
           {"width past the map reader's cap", items[2], MAP_MAX_SIDE + 1},
           {"flag count 2^31 - 1", items[7], INT32_MAX},
           {"negative flag count", items[7], -1},
           {"event count 2^31 - 1", items[8], INT32_MAX},
           {"negative event count", items[8], -1},
           {"reserved count 2^31 - 1", items[11], INT32_MAX}}) {
    StartReading(patched(at, value), 142);
    EXPECT_FALSE(g_map.ReadSave(false)) << name;
    EXPECT_TRUE(g_saveCursor.overflow) << name;
    // The map had one event and the section holds two flags, so a bad count must be refused before
    // a list is resized to it.
    EXPECT_LE(g_map.events.size(), 1u) << name;
    EXPECT_LE(g_map.tileFlags.size(), 2u) << name;
  }
  MapSectionBytes huge;
  huge.layersSaved = false;
  // Each side is just within the cap and no cells are stored that could run short, so it is the
  // size of the whole layer that must be refused.
  huge.w = huge.h = MAP_MAX_SIDE;
  StartReading(huge.Build(142).bytes, 142);
  EXPECT_FALSE(g_map.ReadSave(false)) << "an unfilled layer larger than a map may be";
}

}  // namespace
}  // namespace map_testing
