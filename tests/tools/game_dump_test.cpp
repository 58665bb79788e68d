// vizu-dump of a whole game folder: a game written by the builder prints the
// same text loose, packed into one archive for the data folder, and packed
// into one archive per folder; every map is found and the maps come in the
// order of their paths without regard to case.
#include "dump/game_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/game_packer.h"
#include "builder/game_writer.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "data/file_cursor.h"
#include "not_regular_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Packing and dumping have to be given the same keys. They are returned by value, so a test that
// needs other keys can change its own copy.
archive::BuiltinKeys TestKeys() { return {"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}}; }

// The game's texts are in the code page of its character-code type, so each
// case brings texts that code page can hold.
struct GameCase {
  const char* name;
  DataFileOptions storage;
  int32_t charCodeType;
  std::string title;
  std::string caveName;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const GameCase& game, std::ostream* out) { *out << game.name; }

// Works on a copy and clears only `utf8`, so the rest of the storage, such as the scrambling in
// the Cp932 case, stays as the caller chose it.
DataFileOptions InCodePage(DataFileOptions options) {
  options.utf8 = false;
  return options;
}

// Paths below the data folder. They mix upper and lower case, go one folder deeper with "Inner",
// and leave "MapData" with "Extra", so a search of "MapData" alone, or of its top level alone,
// would miss a map.
const std::vector<std::string> kMapFiles = {"MapData/Dungeon.mps", "MapData/castle.mps", "MapData/Inner/Cellar.mps",
                                            "Extra/Tower.mps"};
// The headings in the order of the dump: the three basic files, then the
// maps by path without regard to case (byte order would put "Dungeon" first).
const std::vector<std::string> kHeadings = {
    "== Data/BasicData/Vizu.dat ==",     "== Data/BasicData/CommonEvent.dat ==",
    "== Data/BasicData/TileSetData.dat ==",
    "== Data/BasicData/DataBase.project ==", "== Data/BasicData/DataBase.dat ==",
    "== Data/BasicData/CDataBase.project ==", "== Data/BasicData/CDataBase.dat ==",
    "== Data/BasicData/SysDataBase.project ==", "== Data/BasicData/SysDataBase.dat ==",
    "== Data/Extra/Tower.mps ==",
    "== Data/MapData/castle.mps ==",    "== Data/MapData/Dungeon.mps ==",
    "== Data/MapData/Inner/Cellar.mps =="};

// Puts the two texts of the case where the dump prints them. "MapData/Dungeon.mps" gets the cave
// name as its map name; the other maps are named by their file's stem, so
// "MapData/Inner/Cellar.mps" is called "Cellar".
GameDescription DescribeGame(const GameCase& game) {
  GameDescription description;
  description.settings.textSettings[TEXT_TITLE] = game.title;
  // The texts are read back by this type, so it has to agree with the code page that `title` and
  // `caveName` can be held in.
  description.settings.byteSettings[BYTE_CHAR_CODE_TYPE] = static_cast<uint8_t>(game.charCodeType);
  description.commonEvents[0].name = game.title;
  description.tileSets[0].name = game.caveName;
  for (const std::string& fileName : kMapFiles) {
    MapData map;
    map.header.name = fileName == "MapData/Dungeon.mps" ? game.caveName : fs::path(fileName).stem().string();
    map.header.width = 2;
    map.header.height = 1;
    // ResizeLayers is given no size, so width and height have to be set before it.
    map.ResizeLayers();
    MapEvent event;
    event.id = 1;
    event.name = game.caveName;
    map.events = {event};
    description.maps[fileName] = map;
  }
  description.storage = game.storage;
  return description;
}

// Takes whole lines without their line break, which is why the entries of kHeadings have none. The
// order is that of the dump, so comparing the two lists checks order as well as presence.
std::vector<std::string> Headings(const std::string& dump) {
  std::vector<std::string> headings;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("== ")) headings.push_back(line);
  return headings;
}

class GameFolderDump : public ::testing::TestWithParam<GameCase> {
 protected:
  fs::path WriteGameAt(const std::string& name, const std::string& dataFolder = "Data/") {
    const fs::path game = temp.path() / name;
    // ASSERT_TRUE returns without a value and so cannot stand in a function that returns a path; a
    // failed write is recorded here and the caller goes on.
    EXPECT_TRUE(WriteGame(DescribeGame(GetParam()), game, dataFolder));
    return game;
  }

  // The game packed; the loose folders that the archives stand for leave, so
  // only the archives can answer.
  fs::path PackedGameAt(const std::string& name, const builder::PackOptions& options) {
    const fs::path game = WriteGameAt(name);
    std::string error;
    const auto report = builder::PackGame(game, options, TestKeys(), error);
    EXPECT_TRUE(report) << error;
    // With an archive per folder only the subfolders go and files lying directly in "Data" stay.
    // With one archive the whole of "Data" can go, as the dump then reads from outside it.
    if (options.perFolder) {
      for (const fs::directory_entry& entry : fs::directory_iterator(game / "Data"))
        if (entry.is_directory()) fs::remove_all(entry.path());
    } else {
      fs::remove_all(game / "Data");
    }
    return game;
  }

  testing_support::TempFolder temp;
};

// The loose dump is the yardstick: it is checked by itself first, for headings and texts, and the
// packed games are then compared with it as whole strings. If it fails, comparing the others would
// tell nothing, hence the ASSERT.
TEST_P(GameFolderDump, LooseAndPackedGamesPrintTheSameText) {
  const DumpResult loose = DumpGameFolder(WriteGameAt("loose"), "Data", TestKeys());
  ASSERT_TRUE(loose.ok) << loose.text;
  EXPECT_EQ(Headings(loose.text), kHeadings);
  // Texts in the game's code page read as such: the code page came from "Vizu.dat".
  EXPECT_NE(loose.text.find("map \"" + GetParam().caveName + "\""), std::string::npos) << loose.text;
  EXPECT_NE(loose.text.find("[0] \"" + GetParam().title + "\""), std::string::npos) << loose.text;

  const DumpResult whole = DumpGameFolder(PackedGameAt("whole", {}), "Data", TestKeys());
  EXPECT_TRUE(whole.ok);
  // Equal text also means that the dump must not mention where a file came from, be it a folder or
  // an archive.
  EXPECT_EQ(whole.text, loose.text);

  // The second packing differs from the first in variant and Huffman coding too, so the text may
  // depend on neither of these, nor on the layout.
  builder::PackOptions perFolder;
  perFolder.perFolder = true;
  perFolder.variant = 12;
  perFolder.huffman = true;
  const DumpResult folders = DumpGameFolder(PackedGameAt("per-folder", perFolder), "Data", TestKeys());
  EXPECT_TRUE(folders.ok);
  EXPECT_EQ(folders.text, loose.text);
}

// A dump has to put back the global state it changes. The kit is compared by address, so another
// kit left in its place would show even if it were set up alike. The cases use character-code
// types 1 and 2, so whatever the value was before, at least one case differs from it.
TEST_P(GameFolderDump, TheKitAndTheCodePageAreLeftAsTheyWere) {
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  const platform::Kit* before = &platform::TheKit();
  const int32_t charCodeBefore = g_charCodeIndex;
  EXPECT_TRUE(DumpGameFolder(WriteGameAt("game"), "Data", TestKeys()).ok);
  EXPECT_EQ(&platform::TheKit(), before);
  EXPECT_FALSE(platform::TheKit().HasGameFiles());
  EXPECT_EQ(g_charCodeIndex, charCodeBefore);
  // The kit is global and would outlast this test. The checks above are EXPECTs, so that a failed
  // one still lets the code reach this removal.
  platform::RemoveKit();
}

// Utf8 and Cp932 share type and texts and differ only in storage; Cp949 changes the type and the
// texts with it. The lambda makes the test names, such as
// "Games/GameFolderDump.LooseAndPackedGamesPrintTheSameText/Cp949", so case names have to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Games, GameFolderDump,
    ::testing::Values(GameCase{"Utf8", {}, 1, "小さな冒険", "洞窟"},
                      GameCase{"Cp932", InCodePage(ScrambledWith(12, 34, 56)), 1, "小さな冒険", "洞窟"},
                      GameCase{"Cp949", InCodePage({}), 2, "작은 모험", "동굴"}),
    [](const auto& info) { return std::string(info.param.name); });

class GameFolderDumpTrouble : public ::testing::Test {
 protected:
  fs::path WriteUtf8Game(const std::string& name, const std::string& dataFolder = "Data/") {
    const fs::path game = temp.path() / name;
    EXPECT_TRUE(WriteGame(DescribeGame({"Utf8", {}, 1, "冒険", "洞窟"}), game, dataFolder));
    return game;
  }
  testing_support::TempFolder temp;
};

TEST_F(GameFolderDumpTrouble, AMapThatCannotBeReadShowsItsErrorAndTheDumpGoesOn) {
  const fs::path game = WriteUtf8Game("game");
  // Replaces the map after the game is written. castle.mps is the second of the four maps in the
  // dump, so Dungeon.mps and Cellar.mps are still to come after the error.
  temp.Write("game/Data/MapData/castle.mps", "not a map");
  const DumpResult dump = DumpGameFolder(game, "Data", TestKeys());
  EXPECT_FALSE(dump.ok);
  EXPECT_EQ(Headings(dump.text), kHeadings);
  const size_t castle = dump.text.find("== Data/MapData/castle.mps ==\n");
  const size_t dungeon = dump.text.find("== Data/MapData/Dungeon.mps ==\n");
  // Both positions have to be found before the cut below: substr throws when it starts at npos.
  ASSERT_NE(castle, std::string::npos);
  ASSERT_NE(dungeon, std::string::npos);
  // Dungeon.mps has the next heading, so this is the part of castle.mps alone and a "damaged: "
  // from another file cannot satisfy the check.
  const std::string castleText = dump.text.substr(castle, dungeon - castle);
  EXPECT_NE(castleText.find("damaged: "), std::string::npos) << castleText;
  EXPECT_NE(dump.text.find("map \"洞窟\"", dungeon), std::string::npos) << "the maps after it are dumped";
}

// A basic file that is not there, or that is there but cannot be read: said
// as such under its heading ("<file>" stands for its game path), not as
// damaged, and the dump goes on.
struct UnreadCase {
  const char* name;
  // Makes the file at this path unreadable in the way of the case, after the game is written. A
  // plain function pointer is enough, as the lambdas capture nothing.
  void (*spoil)(const fs::path& file);
  // The text expected right after the heading. It may be only the beginning of the message, as for
  // the named pipe.
  const char* says;
};

void PrintTo(const UnreadCase& c, std::ostream* out) { *out << c.name; }

// TooLargeToRead goes one byte over the limit, the smallest size that has to be refused;
// resize_file extends the file without the test holding or writing that many bytes.
const UnreadCase kUnreadCases[] = {
    {"Missing", [](const fs::path& file) { fs::remove(file); }, "missing: file not found: <file>\n"},
    {"TooLargeToRead",
     [](const fs::path& file) { fs::resize_file(file, kLargestDataFile + 1); },
     "read error: file too large to read whole: <file>"},
    {"NamedPipe",
     [](const fs::path& file) {
       fs::remove(file);
       // A failed ASSERT here leaves only the lambda; the failure is recorded and the test body
       // runs on.
       ASSERT_TRUE(testing_support::MakeNotRegularFile(file, testing_support::NotRegular::NamedPipe));
     },
     "read error: "},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one GameFolderDumpTrouble already has.
class GameFolderDumpUnread : public GameFolderDumpTrouble, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(GameFolderDumpUnread, AFileNotReadIsSaidToBeMissingOrUnreadableNotDamaged) {
  for (const char* file : {"BasicData/Vizu.dat", "BasicData/CommonEvent.dat", "BasicData/TileSetData.dat"}) {
    SCOPED_TRACE(file);
    // Each file is spoiled in a game of its own, "game-Vizu" for the first, so the damage of one
    // round does not reach the next.
    const fs::path game = WriteUtf8Game(std::string("game-") + fs::path(file).stem().string());
    GetParam().spoil(game / "Data" / file);
    const DumpResult dump = DumpGameFolder(game, "Data", TestKeys());
    EXPECT_FALSE(dump.ok);
    const std::string gamePath = "Data/" + std::string(file);
    std::string says = GetParam().says;
    if (const size_t at = says.find("<file>"); at != std::string::npos) says.replace(at, 6, gamePath);
    EXPECT_NE(dump.text.find("== " + gamePath + " ==\n" + says), std::string::npos) << dump.text;
    // Looks through the whole dump, so the loss of one file must not make another be called
    // damaged either.
    EXPECT_EQ(dump.text.find("damaged"), std::string::npos) << dump.text;
    EXPECT_EQ(Headings(dump.text), kHeadings) << "the dump goes on";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GameFolderDumpUnread, ::testing::ValuesIn(kUnreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A map file that the system database names but the game lacks is told as
// missing, with the maps that name it, once; a map that names a file there,
// or none, adds nothing.
TEST_F(GameFolderDumpTrouble, AMapFileTheSystemDatabaseNamesButTheGameLacksIsMissing) {
  GameDescription description = DescribeGame({"Utf8", {}, 1, "冒険", "洞窟"});
  // Four data, one per map: 0 names a file that is there, 1 and 3 name the same absent file, and 2
  // is left without a name.
  AddDatabaseType(description.systemDb, "Maps", {{"File", DB_KIND_TEXT, 0}}, 4);
  ASSERT_TRUE(description.systemDb.SetString(0, 0, 0, "MapData/castle.mps"));
  ASSERT_TRUE(description.systemDb.SetString(0, 1, 0, "MapData\\Lost.mps"));
  ASSERT_TRUE(description.systemDb.SetString(0, 3, 0, "MapData\\Lost.mps"));
  const fs::path game = temp.path() / "game";
  ASSERT_TRUE(WriteGame(description, game));
  const DumpResult dump = DumpGameFolder(game, "Data", TestKeys());
  EXPECT_FALSE(dump.ok);
  const std::string said =
      "== Data/MapData\\Lost.mps ==\nmissing: file not found: Data/MapData\\Lost.mps (the map file of map 1, 3 of the "
      "system database)\n";
  EXPECT_NE(dump.text.find(said), std::string::npos) << dump.text;
  std::vector<std::string> headings = kHeadings;
  // The missing file comes after all the maps that were found, with its backslash kept as the
  // database has it, and under one heading for both maps.
  headings.push_back("== Data/MapData\\Lost.mps ==");
  EXPECT_EQ(Headings(dump.text), headings);
}

// The first map (map 0) counts as every other: a file it names that the
// game lacks is told as missing.
TEST_F(GameFolderDumpTrouble, AMissingMapFileNamedByTheFirstMapIsMissing) {
  GameDescription description = DescribeGame({"Utf8", {}, 1, "冒険", "洞窟"});
  AddDatabaseType(description.systemDb, "Maps", {{"File", DB_KIND_TEXT, 0}}, 2);
  // Map 0 is the only one that names the absent file, so treating number 0 as "no map" would lose
  // the message.
  ASSERT_TRUE(description.systemDb.SetString(0, 0, 0, "MapData/Gone.mps"));
  ASSERT_TRUE(description.systemDb.SetString(0, 1, 0, "MapData/castle.mps"));
  const fs::path game = temp.path() / "game";
  ASSERT_TRUE(WriteGame(description, game));
  const DumpResult dump = DumpGameFolder(game, "Data", TestKeys());
  EXPECT_FALSE(dump.ok);
  EXPECT_NE(dump.text.find("== Data/MapData/Gone.mps ==\nmissing: file not found: Data/MapData/Gone.mps (the map "
                           "file of map 0 of the system database)\n"),
            std::string::npos)
      << dump.text;
}

TEST_F(GameFolderDumpTrouble, ArchivesOfOtherKeysCannotBeRead) {
  const fs::path game = WriteUtf8Game("game");
  std::string error;
  ASSERT_TRUE(builder::PackGame(game, {}, TestKeys(), error)) << error;
  fs::remove_all(game / "Data");
  archive::BuiltinKeys other = TestKeys();
  // One changed secret is enough; the padding text stays the same. The dump still prints its
  // headings and gives the failure as a read error below them.
  other.variantSecrets[0] = "another build";
  const DumpResult dump = DumpGameFolder(game, "Data", other);
  EXPECT_FALSE(dump.ok);
  EXPECT_NE(dump.text.find("== Data/BasicData/Vizu.dat ==\n"), std::string::npos);
  EXPECT_NE(dump.text.find("read error: "), std::string::npos) << dump.text;
}

// Nothing is written to the folder, so the dump begins with the refusal instead of a first
// heading.
TEST_F(GameFolderDumpTrouble, AFolderWithoutGameDataIsRefused) {
  const DumpResult dump = DumpGameFolder(temp.path(), "Data", TestKeys());
  EXPECT_FALSE(dump.ok);
  EXPECT_TRUE(dump.text.starts_with("game data: no data folder and no archive for it")) << dump.text;
}

TEST_F(GameFolderDumpTrouble, ADataFolderOfAnotherNameIsReadLooseAndPacked) {
  const fs::path game = WriteUtf8Game("game", "Game/");
  const DumpResult loose = DumpGameFolder(game, "Game", TestKeys());
  ASSERT_TRUE(loose.ok) << loose.text;
  EXPECT_TRUE(loose.text.starts_with("== Game/BasicData/Vizu.dat ==\n")) << loose.text;
  builder::PackOptions options;
  // The packer has to be told the folder's name, as this game has no "Data".
  options.dataFolder = "Game";
  std::string error;
  ASSERT_TRUE(builder::PackGame(game, options, TestKeys(), error)) << error;
  fs::remove_all(game / "Game");
  // The name is given with a slash at its end this time. The text has to equal the dump made with
  // "Game", so the slash must not show up doubled in the headings.
  EXPECT_EQ(DumpGameFolder(game, "Game/", TestKeys()).text, loose.text);
}

}  // namespace
