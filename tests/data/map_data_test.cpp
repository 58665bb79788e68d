// Map files: layers, events sorted by ID, pages ending in the end command,
// page conditions against a fake variable store, chip numbers, and the
// damaged and missing cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "address_space_limit.h"
#include "builder/map_writer.h"
#include "catalogue/message_catalog.h"
#include "data/file_cursor.h"
#include "data/map_data.h"
#include "data_game_fixture.h"
#include "fake_data_host.h"
#include "signal_child.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;
using data_testing::ScopedFakeDataHost;

MapEvent Event(int32_t id, const std::string& name) {
  MapEvent event;
  event.id = id;
  event.name = name;
  event.x = id;
  event.y = 2;
  EventCommand show;
  show.arguments = {150, 1, 2};
  show.strings = {"絵.png"};
  event.pages[0].commands = {show, EventCommand{}};
  event.pages[0].graphicFileName = "char.png";
  return event;
}

MapData SampleMap() {
  MapData map;
  map.header.name = "村";
  map.header.tileSetNumber = 2;
  map.header.width = 3;
  map.header.height = 2;
  map.ResizeLayers();
  map.layers[0][2][1] = 7;
  map.layers[2][0][0] = 200'123;
  map.events = {Event(5, "five"), Event(2, "two"), Event(9, "nine")};
  MapEventPage second;
  second.trigger = TRIGGER_PARALLEL;
  second.condition.operators[0] = 0x21;
  second.route.commands = {{3, {1}, "r"}};
  map.events[0].pages.push_back(second);
  return map;
}

class MapDataTest : public DataGameTest {
 protected:
  std::string Write(const MapData& map, DataFileOptions options = {}, const MapFileShape& shape = {}) {
    Put("Data/MapData/Map001.mps", WriteMapFile(map, std::move(options), shape));
    return "MapData/Map001.mps";
  }
  MapData loaded;
};

struct FileCase {
  const char* name;
  DataFileOptions options;
};

class MapFiles : public MapDataTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MapFiles, EverythingReadsBackSortedById) {
  ASSERT_TRUE(loaded.Load(Write(SampleMap(), GetParam().options)));
  EXPECT_EQ(loaded.header.name, "村");
  EXPECT_EQ(loaded.header.tileSetNumber, 2);
  EXPECT_EQ(loaded.Cell(0, 2, 1), 7);
  EXPECT_EQ(loaded.Cell(2, 0, 0), 200'123);
  EXPECT_EQ(loaded.Cell(1, 1, 1), EMPTY_MAP_CELL);
  ASSERT_EQ(loaded.events.size(), 3u);
  EXPECT_EQ(loaded.events[0].id, 2);
  EXPECT_EQ(loaded.events[1].id, 5);
  EXPECT_EQ(loaded.events[2].id, 9);
  EXPECT_EQ(loaded.FindEventIndex(9), 2);
  EXPECT_EQ(loaded.FindEventIndex(4), -1);
  const MapEvent& five = loaded.events[1];
  ASSERT_EQ(five.pages.size(), 2u);
  EXPECT_EQ(five.pages[0].graphicFileName, "char.png");
  EXPECT_EQ(five.pages[0].commands[0].strings[0], "絵.png");
  EXPECT_EQ(five.pages[1].trigger, TRIGGER_PARALLEL);
  EXPECT_EQ(five.pages[1].route.commands[0].text, "r");
  for (const MapEvent& event : loaded.events)
    for (const MapEventPage& page : event.pages) EXPECT_EQ(page.commands.back().code(), CMD_END);
}

INSTANTIATE_TEST_SUITE_P(Files, MapFiles,
                         ::testing::Values(FileCase{"PlainUtf8", {}}, FileCase{"ScrambledUtf8", ScrambledWith(1, 2, 3)},
                                           FileCase{"ScrambledCp932", ScrambledWith(7, 0, 0, false)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapDataTest, LayersLeftOutAreEmpty) {
  MapFileShape shape;
  shape.layersLeftEmpty = true;
  ASSERT_TRUE(loaded.Load(Write(SampleMap(), {}, shape)));
  EXPECT_EQ(loaded.layers[0].size(), 3u);
  EXPECT_EQ(loaded.Cell(0, 2, 1), EMPTY_MAP_CELL);
  EXPECT_EQ(loaded.events.size(), 3u);
}

TEST_F(MapDataTest, EqualIdsKeepTheirFileOrder) {
  MapData map = SampleMap();
  map.events = {Event(3, "first"), Event(1, "one"), Event(3, "second")};
  ASSERT_TRUE(loaded.Load(Write(map)));
  EXPECT_EQ(loaded.events[1].name, "first");
  EXPECT_EQ(loaded.events[2].name, "second");
}

// Past the short runs that any sort keeps in order: twenty events of one id
// among others, each id's events still in their file order.
TEST_F(MapDataTest, ManyEqualIdsKeepTheirFileOrder) {
  MapData map = SampleMap();
  map.events.clear();
  for (int32_t i = 0; i < 40; ++i) map.events.push_back(Event(i % 2 == 0 ? 3 : 7 - i % 4, std::to_string(i)));
  ASSERT_TRUE(loaded.Load(Write(map)));
  ASSERT_EQ(loaded.events.size(), 40u);
  std::map<int32_t, int> lastOfId;
  for (size_t at = 0; at < loaded.events.size(); ++at) {
    const MapEvent& event = loaded.events[at];
    if (at > 0) {
      ASSERT_LE(loaded.events[at - 1].id, event.id) << at;
    }
    const int fileIndex = std::stoi(event.name);
    const auto last = lastOfId.find(event.id);
    if (last != lastOfId.end()) {
      EXPECT_LT(last->second, fileIndex) << "id " << event.id << " at " << at;
    }
    lastOfId[event.id] = fileIndex;
  }
}

TEST_F(MapDataTest, MissingNameAndFileShowTheirMessages) {
  EXPECT_FALSE(loaded.Load(""));
  EXPECT_FALSE(loaded.Load("MapData/none.mps"));
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].caption, GetCatalogText("読み込みエラー"));
  EXPECT_NE(Boxes()[1].text.find(folder_ + "Data/MapData/none.mps"), std::string::npos);
}

TEST_F(MapDataTest, AMapTooLargeToReadIsNamedWithTheFileLayersReason) {
  const std::string relative = Write(SampleMap());
  std::filesystem::resize_file(folder_ + "Data/" + relative, kLargestDataFile + 1);
  EXPECT_FALSE(loaded.Load(relative));
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string& text = Boxes()[0].text;
  EXPECT_NE(text.find("file too large to read whole: " + folder_ + "Data/" + relative), std::string::npos) << text;
  EXPECT_NE(text.find("(268435457 bytes, more than the 268435456 a file of its kind holds)"), std::string::npos)
      << text;
}

// A map whose empty layers need more memory than the program may take (three
// layers of 4M cells, from a file of a few bytes) fails as a damaged map, in
// a child process under a limit on its memory. No half-read map stays in
// place: neither the map read before nor the header read of this one.
TEST_F(MapDataTest, AMapPastTheMemoryLimitIsReportedAsDamaged) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  MapData map = SampleMap();
  map.header.width = 2048;
  map.header.height = 2048;
  map.events.clear();
  MapFileShape shape;
  shape.layersLeftEmpty = true;
  const std::string relative = Write(map, {}, shape);
  const std::string before = "MapData/Before.mps";
  Put("Data/" + before, WriteMapFile(SampleMap(), DataFileOptions{}, MapFileShape{}));
  EXPECT_EXIT(
      {
        RequireInChild(loaded.Load(before), "the map before loads");
        RequireInChild(LimitAddressSpace(16u << 20), "the limit is set");
        RequireInChild(!loaded.Load(relative), "the load fails");
        RequireInChild(Boxes().size() == 1 && Boxes()[0].caption == GetCatalogText("マップ移動エラー"),
                       "the map is reported as damaged");
        RequireInChild(loaded.events.empty() && loaded.layers[0].empty(), "nothing of it is kept");
        RequireInChild(loaded.header.width == MapData().header.width && loaded.header.height == MapData().header.height,
                       "no header of the map read halfway is kept");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MapDataTest, WrongVersionIsReportedAsDamaged) {
  MapFileShape shape;
  shape.version = 'g';
  EXPECT_FALSE(loaded.Load(Write(SampleMap(), {}, shape)));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, GetCatalogText("マップ移動エラー"));
}

TEST_F(MapDataTest, PageWithoutCommandsIsDamaged) {
  MapData map = SampleMap();
  map.events[1].pages[0].commands.clear();
  EXPECT_FALSE(loaded.Load(Write(map)));
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MapDataTest, EveryCutEndsAsDamagedWithoutACrash) {
  const std::vector<uint8_t> whole = WriteMapFile(SampleMap(), ScrambledWith(3, 4, 5));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Put("Data/MapData/Map001.mps", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    MapData map;
    EXPECT_FALSE(map.Load("MapData/Map001.mps")) << "cut at " << cut;
  }
}

TEST_F(MapDataTest, HugeSizesAndCountsAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    size_t at;  // offset of an int32 of the map header
    bool leaveLayersEmpty;
  };
  const size_t afterName = 25 + 4 + 4;  // version byte, name length, "村" is three bytes + terminator
  for (const Case& c : {Case{"width", afterName + 4, false}, Case{"width without layers", afterName + 4, true},
                        Case{"event count", afterName + 12, false}}) {
    MapFileShape shape;
    shape.layersLeftEmpty = c.leaveLayersEmpty;
    std::vector<uint8_t> file = WriteMapFile(SampleMap(), {}, shape);
    file[c.at + 3] = 0x3F;
    Put("Data/MapData/Map001.mps", file);
    MapData map;
    EXPECT_FALSE(map.Load("MapData/Map001.mps")) << c.what;
  }
}

TEST_F(MapDataTest, WideMapOfNoHeightIsRefused) {
  MapData map = SampleMap();
  map.header.height = 0;
  map.header.width = 100000;  // no cells to store, but a column per unit of width
  map.events.clear();
  EXPECT_FALSE(loaded.Load(Write(map)));
}

TEST_F(MapDataTest, FlippedByteOfAScrambledMapEndsTheProgram) {
  std::vector<uint8_t> file = WriteMapFile(SampleMap(), ScrambledWith(3, 4, 5));
  file[52] ^= 0x04;  // the first layer cell
  Put("Data/MapData/Map001.mps", file);
  EXPECT_THROW(loaded.Load("MapData/Map001.mps"), ProgramExited);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "Data/MapData/Map001.mps.broken"));
}

// With a seed byte set, the check byte sums the body from byte 20 to the
// end byte: a change to any of those bytes, or to the check byte, is found
// (as damage, or by the check, which ends the program). So are changes to
// the seeds of a scrambled file and to the marker of a plain one, which
// change how the body is read. The other header bytes are not read, but
// for the UTF-8 mark at 16, which no check covers.
TEST_F(MapDataTest, EveryChangedByteOfACheckedMapIsFound) {
  DataFileOptions plainChecked;
  plainChecked.seeds = {3, 4, 5};
  for (const DataFileOptions& options : {ScrambledWith(3, 4, 5), ScrambledWith(0, 0, 9), plainChecked}) {
    const std::vector<uint8_t> whole = WriteMapFile(SampleMap(), options);
    const auto covered = [&](size_t at) {
      if (at == 2 || at >= 20) return true;
      return options.scrambled ? at == 0 || at == 3 || at == 9 : at >= 10 && at <= 14;
    };
    for (size_t at = 0; at < whole.size(); ++at) {
      if (!covered(at)) continue;
      {
        const uint8_t change = at % 2 ? 0x01 : 0x80;
        std::vector<uint8_t> file = whole;
        file[at] ^= change;
        Put("Data/MapData/Map001.mps", file);
        std::filesystem::remove(folder_ + "Data/MapData/Map001.mps.broken");
        MapData map;
        bool found = false;
        try {
          found = !map.Load("MapData/Map001.mps");
        } catch (const ProgramExited&) {
          found = true;
        }
        EXPECT_TRUE(found) << (options.scrambled ? "scrambled" : "plain") << " file, byte " << at << " ^ "
                           << int(change);
      }
    }
  }
}

// Page conditions.
struct ConditionCase {
  const char* name;
  std::array<uint8_t, 4> operators;
  std::array<int32_t, 4> variables;
  std::array<int32_t, 4> values;
  bool holds;
};

class PageConditions : public ::testing::TestWithParam<ConditionCase> {
 protected:
  void SetUp() override {
    host->variables = {{2'000'001, 13}, {2'000'002, 5}, {1'000'123, 8}, {9'100'121, 4}, {2'000'009, 2}};
  }
  ScopedFakeDataHost host;
};

TEST_P(PageConditions, HoldAsTheTableSays) {
  MapEventPage page;
  page.condition.operators = GetParam().operators;
  page.condition.variables = GetParam().variables;
  page.condition.values = GetParam().values;
  EXPECT_EQ(page.TestConditions(12), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageConditions,
    ::testing::Values(
        ConditionCase{"UnusedFirstIsActive", {0x20, 0x21, 0x21, 0x21}, {2'000'001, 0, 0, 0}, {99, 99, 99, 99}, true},
        ConditionCase{"EqualHolds", {0x21, 0x20, 0, 0}, {2'000'001, 0, 0, 0}, {13, 0, 0, 0}, true},
        ConditionCase{"SecondFails", {0x21, 0x01, 0, 0}, {2'000'001, 2'000'002, 0, 0}, {13, 5, 0, 0}, false},
        ConditionCase{"BitTestHolds", {0x61, 0, 0, 0}, {2'000'001, 0, 0, 0}, {5, 0, 0, 0}, true},
        ConditionCase{"BitTestFails", {0x61, 0, 0, 0}, {2'000'001, 0, 0, 0}, {2, 0, 0, 0}, false},
        ConditionCase{"UnknownOperatorFails", {0x71, 0, 0, 0}, {2'000'001, 0, 0, 0}, {0, 0, 0, 0}, false},
        ConditionCase{"SelfVariableOfThisEvent", {0x21, 0, 0, 0}, {1'000'003, 0, 0, 0}, {8, 0, 0, 0}, true},
        ConditionCase{"ThisEventInformation", {0x21, 0, 0, 0}, {9'190'001, 0, 0, 0}, {4, 0, 0, 0}, true},
        ConditionCase{"RightSideVariable", {0x41, 0, 0, 0}, {2'000'009, 0, 0, 0}, {2'000'002, 0, 0, 0}, true},
        ConditionCase{"RightSideSelfVariable", {0x21, 0, 0, 0}, {2'000'001, 0, 0, 0}, {1'100'003, 0, 0, 0}, false},
        ConditionCase{"AllFourUsed", {0x11, 0x31, 0x51, 0x01}, {2'000'001, 2'000'002, 2'000'009, 2'000'001},
                      {13, 5, 3, 12}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChipNumbers, ConvertToTheLayerNumbering) {
  // A failed conversion is reported: its "Vizu_ErrorLog.txt" goes into a game
  // folder of this test's own.
  testing_support::TempFolder game;
  const std::string previousFolder = g_vizuFolder;
  g_vizuFolder = game.path().string() + "/";
  struct Case {
    int32_t in, out;
  };
  for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{8, 32}, Case{-11, 8}, Case{-34, 31}, Case{-5, 0}, Case{-35, 0},
                        Case{INT32_MAX, 0}})
    EXPECT_EQ(ConvertChipNumber(c.in), c.out) << c.in;
  g_vizuFolder = previousFolder;
}

}  // namespace
