// vizu-dump's text of every file kind, for a small game written by the
// builder: plain and scrambled, UTF-8 and CP932 give the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "dump/data_dump.h"
#include "builder/map_writer.h"
#include "builder/tile_set_writer.h"
#include "temp_folder.h"

namespace {

struct Encoding {
  const char* name;
  DataFileOptions options;
};

// The seeds match those of the ScrambledUtf8 case, so BasicSettings can expect the same seeds in
// both headers. utf8 is cleared after the choice, for plain and scrambled alike.
DataFileOptions Cp932(bool scrambled) {
  DataFileOptions options = scrambled ? ScrambledWith(11, 22, 33, false) : DataFileOptions{};
  options.utf8 = false;
  return options;
}

// Each test writes its file with the options of the current encoding and compares the dump with
// one expected text, so all four encodings must agree on it, apart from the differences
// BasicSettings spells out.
class DataDump : public ::testing::TestWithParam<Encoding> {
 protected:
  std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
    // Built from the byte range rather than as a C string, so zero bytes in the file survive.
    return folder.Write(relative, std::string(bytes.begin(), bytes.end())).string();
  }
  // The game's basic settings, so the dumps of the other files find its code page.
  void PutSettings() {
    VizuBasicSettings settings;
    // Just the first few values are given: the dump lists 13 texts, 35 bytes and 22 shorts where
    // 4, 18 and 3 are set here, and BasicSettings pins what the rest come out as.
    settings.textSettings = {"ゲーム", "", "", "MS Gothic"};
    settings.byteSettings.resize(18);
    settings.shortSettings.resize(3);
    Put("Data/BasicData/Vizu.dat", WriteBasicSettingsFile(settings, GetParam().options));
  }
  testing_support::TempFolder folder;
};

TEST_P(DataDump, BasicSettings) {
  PutSettings();
  const DumpResult dump = DumpDataFile((folder.path() / "Data/BasicData/Vizu.dat").string());
  EXPECT_TRUE(dump.ok);
  const std::string header = GetParam().options.scrambled ? "scrambled (seeds 11 22 33)" : "plain";
  const std::string text = GetParam().options.utf8 ? ", UTF-8" : ", code page";
  // Two things may differ between encodings: the header line, and the sixteenth 16-bit value,
  // which is 10000 for UTF-8 and 229 for the code page.
  EXPECT_EQ(dump.text,
            "file: Vizu.dat\n"
            "header: " + header + text + "\n"
            "byte settings (35): 32 8 8 1 60 1 0 3 0 0 0 6 6 0 0 4 4 1 0 1 0 0 1 1 1 1 1 1 1 1 1 1 1 1 0\n"
            "text settings (13):\n"
            "  [0] \"ゲーム\"\n  [1] \"\"\n  [2] \"\"\n  [3] \"MS Gothic\"\n  [4] \"\"\n  [5] \"\"\n  [6] \"\"\n"
            "  [7] \"\"\n  [8] \"\"\n  [9] \"\"\n  [10] \"\"\n  [11] \"\"\n  [12] \"\"\n"
            "16-bit settings (22): 0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, " +
                std::string(GetParam().options.utf8 ? "10000" : "229") + ", 640, 480, 0, 0, 0, 0\n");
}

TEST_P(DataDump, CommonEvents) {
  PutSettings();
  CommonEvent event;
  event.name = "宝箱";
  event.trigger = 0x62;
  event.compareValue = 5;
  EventCommand say;
  // The first argument is the command's code, so 101 is dumped as CMD_MESSAGE; the default
  // EventCommand added below comes out as code -1, CMD_END.
  say.arguments = {101};
  say.strings = {"中身は\"空\""};
  MoveRoute route;
  // Dumped in this order as type, anim, speed, freq, options and route-options.
  route.settings = {1, 3, 3, 3, 0, 1};
  route.commands = {{14, {2, -1}, "跳"}};
  say.route = {route};
  event.commands = {say, EventCommand{}};
  Put("Data/BasicData/CommonEvent.dat", WriteCommonEventsFile({event}, GetParam().options));
  const DumpResult dump = DumpDataFile((folder.path() / "Data/BasicData/CommonEvent.dat").string());
  EXPECT_TRUE(dump.ok);
  // The text before the marker holds the header, which depends on the encoding, so it is cut off.
  // Case matters in the search: the file name CommonEvent.dat does not match. Without the marker,
  // substr throws and the test fails.
  EXPECT_EQ(dump.text.substr(dump.text.find("common events")),
            "common events (1):\n"
            "common 0 \"宝箱\"\n"
            "  trigger 0x62 (parallel-if, variable & compare) variable 2000000 compare 5 return slot -1\n"
            "  commands (2):\n"
            "    0: code 101 CMD_MESSAGE indent 0 args [101] strings [\"中身は\\\"空\\\"\"] route {type 1 anim 3 speed 3 freq 3 "
            "options 0 route-options 1 commands [14 (2, -1) \"跳\"]}\n"
            "    1: code -1 CMD_END indent 0 args [-1]\n");
}

TEST_P(DataDump, Map) {
  PutSettings();
  MapData map;
  map.header.name = "洞窟";
  map.header.width = 2;
  map.header.height = 2;
  map.ResizeLayers();
  // Indexed by layer, x and y, while the dump prints one line per y: 42 at x 1, y 0 is the second
  // number of the first line.
  map.layers[1][1][0] = 42;
  MapEvent event;
  event.id = 3;
  event.name = "門番";
  event.x = 1;
  // A new event already has a page to fill in. Operator 0x11 is dumped as >=, and conditions left
  // at their defaults print nothing.
  event.pages[0].condition.operators[0] = 0x11;
  event.pages[0].condition.variables[0] = 2'000'001;
  event.pages[0].condition.values[0] = 3;
  event.pages[0].trigger = TRIGGER_PLAYER_TOUCH;
  map.events = {event};
  Put("Data/MapData/Cave.mps", WriteMapFile(map, GetParam().options));
  const DumpResult dump = DumpDataFile((folder.path() / "Data/MapData/Cave.mps").string());
  EXPECT_TRUE(dump.ok);
  EXPECT_EQ(dump.text.substr(dump.text.find("map ")),
            "map \"洞窟\" tileset 0 size 2x2 events 1\n"
            "layer 0:\n  100000 100000\n  100000 100000\n"
            "layer 1:\n  100000 42\n  100000 100000\n"
            "layer 2:\n  100000 100000\n  100000 100000\n"
            "event 3 \"門番\" at (1, 0) pages 1\n"
            "  page 0: graphic -1 \"\" direction 2 pattern 1 opacity 255 blend 0 player-touch\n"
            "    conditions: 2000001 >= 3\n"
            "    route: type 0 anim 3 speed 3 freq 3 options 3 route-options 2 commands []\n"
            "    commands (1):\n"
            "      0: code -1 CMD_END indent 0 args [-1]\n");
}

TEST_P(DataDump, TileSets) {
  PutSettings();
  TileSet set;
  set.name = "森";
  set.imageNames[0] = "森.png";
  set.chipTags = {1, 2};
  set.chipFlags = {0x10, 0x200};
  // The format version belongs to the file's shape, not to its encoding options, and the dump
  // repeats it beside the number of tilesets.
  TileSetFileShape shape;
  shape.version = 4;
  Put("Data/BasicData/TileSetData.dat", WriteTileSetFile({set}, GetParam().options, shape));
  const DumpResult dump = DumpDataFile((folder.path() / "Data/BasicData/TileSetData.dat").string());
  EXPECT_TRUE(dump.ok);
  EXPECT_EQ(dump.text.substr(dump.text.find("tilesets")),
            "tilesets (1), format version 4:\n"
            "tileset 0 \"森\"\n"
            "  image 0 \"森.png\"\n"
            "  chip tags (2): 1 2\n"
            "  chip flags (2): 0x10 0x200\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, DataDump,
                         ::testing::Values(Encoding{"PlainUtf8", {}}, Encoding{"ScrambledUtf8", ScrambledWith(11, 22, 33)},
                                           Encoding{"PlainCp932", Cp932(false)},
                                           Encoding{"ScrambledCp932", Cp932(true)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataDumpDamage, FlippedByteIsShownAsDamagedAndLeftWhereItIs) {
  testing_support::TempFolder folder;
  std::vector<uint8_t> file = WriteTileSetFile({TileSet{}}, ScrambledWith(1, 2, 3));
  // One bit changes near the end and the length stays the same, so it is the check byte that must
  // give the damage away.
  file[file.size() - 3] ^= 1;
  const auto path = folder.Write("TileSetData.dat", std::string(file.begin(), file.end()));
  const DumpResult dump = DumpDataFile(path.string());
  EXPECT_FALSE(dump.ok);
  EXPECT_NE(dump.text.find("damaged: the check byte does not match"), std::string::npos) << dump.text;
  EXPECT_TRUE(std::filesystem::exists(path)) << "the dump renames nothing";
}

// A file short of its last three bytes, a kind the dump does not know and a path with no file must
// each come back as a result that is not ok, without an exception.
TEST(DataDumpDamage, TruncatedAndUnknownFilesAreDamaged) {
  testing_support::TempFolder folder;
  const std::vector<uint8_t> whole = WriteCommonImportFile({CommonEvent{}}, true);
  const auto path = folder.Write("x.common", std::string(whole.begin(), whole.end() - 3));
  EXPECT_FALSE(DumpDataFile(path.string()).ok);
  EXPECT_FALSE(DumpDataFile(folder.Write("x.txt", "hello").string()).ok);
  EXPECT_FALSE(DumpDataFile((folder.path() / "missing.mps").string()).ok);
}

}  // namespace
