// Database files written by the game builder, loaded, padded and linked; the
// record forms and versions; missing, damaged and cut files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/game_writer.h"
#include "data/database_links.h"
#include "database_fixture.h"

namespace {

using data_testing::DatabaseTest;
using data_testing::ProgramExited;

// Writes pairs of ".dat" and ".project" files with the game builder, loads them, and checks the
// cells, names, messages and whether the program ends. The sample has a hero type and an item type
// with texts, defaults and per-item lists; PutDatabase stores it with a storage option and a shape
// that changes a version, end or marker value. Load handles one database and returns 1 or 0, while
// LoadDatabases reads the system, user and variable databases in that order and pads the sound
// types. In these tests a program end arrives as a ProgramExited exception. LinkDatabases follows
// the loading where names are looked up.
Vizu_Database SampleDatabase() {
  Vizu_Database db;
  data_testing::DatabaseTest::AddHeroType(db, 2);
  AddDatabaseType(db, "アイテム", {{"名前", DB_KIND_TEXT, 0}, {"値段", DB_KIND_NUMBER, 50}}, 2);
  db.types[1].entries[0].stringValues.Set(0, "薬草");
  db.types[1].entries[1].stringValues.Set(0, "a\x01\x03\x05z");  // a token of processed text
  // Entries of this type are named by their first text, so the name of entry 0 is "薬草" and a
  // lookup also shows that the source was read.
  db.types[1].dataNameSource = DB_NAMES_FROM_FIRST_TEXT;
  db.typeDefs[1].itemTexts[0] = "note";
  // Lists of different lengths on different items: a reader that misjudged one length would lose
  // its place for the ones after it.
  db.typeDefs[1].itemTextLists[1] = {"x", "y"};
  db.typeDefs[1].itemNumberLists[0] = {1, 2, 3};
  return db;
}

struct FileCase {
  const char* name;
  DataFileOptions options;
};

class DatabaseFilesRead : public DatabaseTest, public ::testing::WithParamInterface<FileCase> {};

// Storage must not show in the result: the same values are expected for plain and scrambled files
// in either text encoding.
TEST_P(DatabaseFilesRead, ReadBackAsWritten) {
  const Vizu_Database written = SampleDatabase();
  PutDatabase(USER_DB_NAME, written, GetParam().options);
  ASSERT_EQ(g_userDb.Load(USER_DB_NAME), 1);
  // The sizes are asserted first, because the checks below index into both lists.
  ASSERT_EQ(g_userDb.types.size(), 2u);
  ASSERT_EQ(g_userDb.typeDefs.size(), 2u);
  EXPECT_EQ(g_userDb.GetInt(0, 0, 0), 100);
  EXPECT_EQ(g_userDb.GetString(0, 1, 1), "Bob");
  EXPECT_EQ(g_userDb.GetString(1, 0, 0), "薬草");
  // The token bytes are not readable text and must come through the encoding conversion unchanged.
  EXPECT_EQ(g_userDb.GetString(1, 1, 0), "a\x01\x03\x05z");
  EXPECT_EQ(g_userDb.GetTypeName(1), "アイテム");
  EXPECT_EQ(g_userDb.GetItemName(1, 1), "値段");
  EXPECT_EQ(g_userDb.GetDataName(1, 0), "薬草");
  EXPECT_EQ(g_userDb.typeDefs[1].itemDefaults, (std::vector<int32_t>{0, 50}));
  EXPECT_EQ(g_userDb.typeDefs[1].itemTextLists[1], (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(g_userDb.typeDefs[1].itemNumberLists[0], (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g_userDb.types[1].dataNameSource, DB_NAMES_FROM_FIRST_TEXT);
  EXPECT_TRUE(Boxes().empty());
}

// Covers the four combinations of plain or scrambled with UTF-8 or code page 932.
INSTANTIATE_TEST_SUITE_P(Files, DatabaseFilesRead,
                         ::testing::Values(FileCase{"PlainUtf8", {}}, FileCase{"ScrambledUtf8", ScrambledWith(3, 5, 7)},
                                           FileCase{"ScrambledCp932", ScrambledWith(1, 0, 0, false)},
                                           FileCase{"PlainCp932", DataFileOptions{false, {0, 0, 0}, false, 1, {}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormCase {
  const char* name;
  // The marker written to the file, followed by the marker and source expected in memory.
  int32_t marker;
  int32_t readMarker;
  int32_t readSource;
};

class RecordForms : public DatabaseTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(RecordForms, KeepTheirMarkerAndSource) {
  Vizu_Database db = SampleDatabase();
  // A source other than 0, so a form that drops it can be told from one that keeps it.
  db.types[0].dataNameSource = 3;
  DatabaseFileShape shape;
  shape.recordMarker = GetParam().marker;
  PutDatabase(USER_DB_NAME, db, {}, shape);
  ASSERT_EQ(g_userDb.Load(USER_DB_NAME), 1);
  EXPECT_EQ(g_userDb.types[0].formatMarker, GetParam().readMarker);
  EXPECT_EQ(g_userDb.types[0].dataNameSource, GetParam().readSource);
  // This text belongs to the second type, so it is right only if the record of the first was read
  // at its proper length.
  EXPECT_EQ(g_userDb.GetString(1, 0, 0), "薬草");
}

// The old form comes back with marker -2, as the newest form has, but with source 0. Marker -1 is
// kept and has no source either; with marker -2 the source 3 survives.
INSTANTIATE_TEST_SUITE_P(Files, RecordForms,
                         ::testing::Values(FormCase{"OldForm", 0, -2, 0}, FormCase{"MarkerWithoutSource", -1, -1, 0},
                                           FormCase{"MarkerWithSource", -2, -2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, OldestVersionHasNoItemBlockAndZeroDefaults) {
  DatabaseFileShape shape;
  shape.versionByte = DB_VERSION_OLDEST;
  PutDatabase(USER_DB_NAME, SampleDatabase(), {}, shape);
  ASSERT_EQ(g_userDb.Load(USER_DB_NAME), 1);
  EXPECT_EQ(g_dbVersion, DB_VERSION_OLDEST);
  // The sample's price item has default 50, yet 0 is expected, since this version does not carry
  // the defaults over. The names are not affected.
  EXPECT_EQ(g_userDb.typeDefs[1].itemDefaults, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(g_userDb.GetItemName(1, 1), "値段");
}

TEST_F(DatabaseTest, NewestVersionWithOldestEndByteLoads) {
  DatabaseFileShape shape;
  shape.versionByte = DB_VERSION_NEWEST;
  // The end byte need not equal the version byte; a known one of another version is accepted.
  shape.endByte = DB_VERSION_OLDEST;
  PutDatabase(USER_DB_NAME, SampleDatabase(), {}, shape);
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 1);
  EXPECT_EQ(g_dbVersion, DB_VERSION_NEWEST);
}

TEST_F(DatabaseTest, UnknownVersionIsRefusedAsDamaged) {
  DatabaseFileShape shape;
  shape.versionByte = 0xC3;
  PutDatabase(USER_DB_NAME, SampleDatabase(), {}, shape);
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 0);
  // The version is checked before any type is stored, so a refused file leaves the database empty.
  EXPECT_TRUE(g_userDb.types.empty());
  ASSERT_EQ(Boxes().size(), 1u) << "the same verdict as the data dumper's";
  EXPECT_NE(Boxes()[0].text.find("DataBase.dat"), std::string::npos) << Boxes()[0].text;
}

TEST_F(DatabaseTest, WrongEndByteKeepsTheTypesWithoutDefinitions) {
  DatabaseFileShape shape;
  shape.endByte = 0x00;
  PutDatabase(USER_DB_NAME, SampleDatabase(), {}, shape);
  // The end byte comes after the types, so they are already in memory when the load fails, while
  // the definitions are not read any more. A result of 0 therefore does not mean an empty
  // database.
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 0);
  EXPECT_EQ(g_userDb.types.size(), 2u);
  EXPECT_TRUE(g_userDb.typeDefs.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "MsgBox");
  EXPECT_NE(Boxes()[0].text.find("データベースファイル\nData/BasicData/DataBase.dat"), std::string::npos);
  // Asking for a name must cope with types that have no definitions.
  EXPECT_EQ(g_userDb.GetItemName(0, 0), "×NoData");
}

TEST_F(DatabaseTest, MissingFileEndsTheProgram) {
  const DatabaseFiles files = WriteDatabaseFiles(SampleDatabase(), {});
  // Just the ".dat" is put in place, so the ".project" is the missing file the message has to
  // name.
  Put("Data/BasicData/DataBase.dat", files.dat);
  // A missing file is handled more strictly than a damaged one: the load does not return 0 but
  // ends the program with code 1.
  try {
    g_userDb.Load(USER_DB_NAME);
    FAIL() << "the program should have ended";
  } catch (const ProgramExited& exited) {
    EXPECT_EQ(exited.code, 1);
  }
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "読み込みエラー");
  EXPECT_NE(Boxes()[0].text.find("Data/BasicData/DataBase.project"), std::string::npos);
}

TEST_F(DatabaseTest, ProjectListLongerThanTheItemsIsDamaged) {
  Vizu_Database db = SampleDatabase();
  // Leaves one item name beside two defaults, the mismatch the test needs.
  db.typeDefs[1].itemNames.resize(1);  // two per-item values, one item
  db.typeDefs[1].itemDefaults = {0, 50};
  DatabaseFiles files = WriteDatabaseFiles(db, {});
  // The defaults list was cut to the item count by the writer: patch its count.
  const size_t defaultsCount = files.project.size() - 4 - 4;  // count, one default
  // The low byte comes first, so this one byte turns the count from 1 into 2.
  files.project[defaultsCount] = 2;
  // Supplies the second default, so the file is long enough and the load can fail on the count
  // alone, not on a cut end.
  files.project.insert(files.project.end(), {0, 0, 0, 0});
  Put("Data/BasicData/DataBase.dat", files.dat);
  Put("Data/BasicData/DataBase.project", files.project);
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 0);
  EXPECT_EQ(BoxesWith("DataBase.project"), 1);
  EXPECT_TRUE(g_userDb.typeDefs.empty());
}

TEST_F(DatabaseTest, TypeOfMoreThanAHundredItemsIsDamaged) {
  Vizu_Database db;
  // 101 items, one more than a type may have.
  std::vector<DbItemSpec> items(101, DbItemSpec{"n", DB_KIND_NUMBER, 0});
  AddDatabaseType(db, "Wide", items, 1);
  PutDatabase(USER_DB_NAME, db);
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 0);
  EXPECT_EQ(BoxesWith("破損しているか"), 1);
}

// Every cut of the ".dat" before its end byte is damaged, scrambled or not;
// every cut of the ".project" as well.
struct CutCase {
  const char* name;
  bool scrambled;
  bool cutProject;
};

class CutFiles : public DatabaseTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFiles, EndInTheDamagedFileMessage) {
  const CutCase& c = GetParam();
  const DatabaseFiles files = WriteDatabaseFiles(SampleDatabase(), c.scrambled ? ScrambledWith(9, 8, 7) : DataFileOptions{});
  const std::vector<uint8_t>& cut = c.cutProject ? files.project : files.dat;
  // The cuts of the ".project" include the empty file; those of the ".dat" start at ten bytes.
  const size_t start = c.cutProject ? 0 : 10;
  // Steps of three move the cut through each position within a four-byte number, so fields are
  // broken off in the middle as well as between each other.
  for (size_t length = start; length < cut.size(); length += 3) {
    SCOPED_TRACE(length);
    const std::vector<uint8_t> part(cut.begin(), cut.begin() + static_cast<long>(length));
    Put("Data/BasicData/DataBase.dat", c.cutProject ? files.dat : part);
    Put("Data/BasicData/DataBase.project", c.cutProject ? part : files.project);
    // Boxes pile up over the loop, so each length is checked for exactly one more than before.
    const size_t boxes = Boxes().size();
    // A fresh database for each length, so nothing from an earlier cut can affect the result.
    Vizu_Database db;
    EXPECT_EQ(db.Load(USER_DB_NAME), 0);
    ASSERT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back().caption, "MsgBox");
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CutFiles,
                         ::testing::Values(CutCase{"PlainDat", false, false}, CutCase{"ScrambledDat", true, false},
                                           CutCase{"Project", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, ChangedByteOfAScrambledFileFailsItsCheck) {
  DatabaseFiles files = WriteDatabaseFiles(SampleDatabase(), ScrambledWith(9, 8, 7));
  // Two bytes are changed without changing the length. The check of a scrambled file ends the
  // program, where damage found while reading the types just returns 0.
  files.dat[20] ^= 0x40;
  files.dat[21] ^= 0x01;
  Put("Data/BasicData/DataBase.dat", files.dat);
  Put("Data/BasicData/DataBase.project", files.project);
  EXPECT_THROW(g_userDb.Load(USER_DB_NAME), ProgramExited);
}

class LoadingTest : public DatabaseTest {
 protected:
  // Puts all three databases in place, since a missing file would end the program. The caller
  // chooses the system database, which is the one the padding works on.
  void PutGame(const Vizu_Database& system) {
    PutDatabase(SYSTEM_DB_NAME, system);
    Vizu_Database user;
    AddHeroType(user, 4);
    PutDatabase(USER_DB_NAME, user);
    Vizu_Database variable;
    AddDatabaseType(variable, "Store", {{"Count", DB_KIND_NUMBER, 5}, {"Label", DB_KIND_TEXT, 0}}, 2);
    PutDatabase(VARIABLE_DB_NAME, variable);
  }
};

TEST_F(LoadingTest, LoadsAllThreeAndPadsTheSoundTypes) {
  Vizu_Database system;
  for (int type = 0; type < 4; ++type) AddDatabaseType(system, "S" + std::to_string(type), {{"File", DB_KIND_TEXT, 0}}, 3);
  // Refers to another database, so the name can be resolved only after LinkDatabases.
  system.types[1].dataNameSource = 20000;  // names from the user database's type 0
  PutGame(system);
  LoadDatabases(false);
  LinkDatabases();
  EXPECT_EQ(g_userDb.kind, DbKind::User);
  EXPECT_EQ(g_systemDb.kind, DbKind::System);
  EXPECT_EQ(g_variableDb.kind, DbKind::Variable);
  // Type 0 keeps its 3 entries; types 1 to 3 get ten more each, 3 + 10 = 13. The user database is
  // not padded.
  EXPECT_EQ(g_systemDb.GetDataCount(0), 3);
  for (int type = 1; type <= 3; ++type) EXPECT_EQ(g_systemDb.GetDataCount(type), 13);
  EXPECT_EQ(g_userDb.GetDataCount(0), 4);
  EXPECT_EQ(g_variableDb.GetInt(0, 1, 0), 5);
  // Entry 2 of system type 1 takes the name of entry 2 in user type 0.
  EXPECT_EQ(g_systemDb.GetDataName(1, 2), "Hero2");
  EXPECT_EQ(FindTypeByName(DbMapIndex::Variable, "Store"), 0);
  EXPECT_EQ(FindTypeByName(DbMapIndex::User, "Hero"), 0);
  // Loading also records the variable database's first layout: two entries, kinds number and text,
  // and defaults 5 and 0.
  EXPECT_EQ(g_variableDbInitialCounts, (std::vector<int32_t>{2}));
  EXPECT_EQ(g_variableDbInitialKinds, (std::vector<std::vector<int32_t>>{{1, 2}}));
  EXPECT_EQ(g_variableDbInitialDefaults, (std::vector<std::vector<int32_t>>{{5, 0}}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadingTest, MissingSoundTypesAreReported) {
  Vizu_Database system;
  AddDatabaseType(system, "S0", {{"File", DB_KIND_TEXT, 0}}, 1);
  AddDatabaseType(system, "S1", {{"File", DB_KIND_TEXT, 0}}, 1);
  PutGame(system);
  LoadDatabases(false);
  // One entry plus the ten added. Types 2 and 3 do not exist, which gives a box for each but does
  // not stop the loading.
  EXPECT_EQ(g_systemDb.GetDataCount(1), 11);
  EXPECT_EQ(BoxesWith("このDBにタイプ2は存在しません"), 1);
  EXPECT_EQ(BoxesWith("このDBにタイプ3は存在しません"), 1);
}

TEST_F(LoadingTest, SaysWhetherItLoadedTheVariableDatabaseWithoutFault) {
  Vizu_Database system;
  for (int type = 0; type < 4; ++type) AddDatabaseType(system, "S", {{"File", DB_KIND_TEXT, 0}}, 1);
  PutGame(system);
  EXPECT_TRUE(LoadDatabases(false));
  // The result speaks of the variable database alone, so skipping it gives false although nothing
  // failed.
  EXPECT_FALSE(LoadDatabases(true)) << "not loaded at all";
  Vizu_Database variable;
  AddDatabaseType(variable, "Store", {{"Count", DB_KIND_NUMBER, 5}}, 2);
  DatabaseFileShape badEnd;
  badEnd.endByte = 0x00;
  PutDatabase(VARIABLE_DB_NAME, variable, {}, badEnd);
  // A damaged variable database gives one box and false, and the program goes on, unlike with the
  // other two databases.
  EXPECT_FALSE(LoadDatabases(false));
  EXPECT_EQ(BoxesWith("CDataBase"), 1);
}

TEST_F(LoadingTest, ADamagedSystemOrUserDatabaseEndsTheProgramAfterItsMessage) {
  for (const char* damaged : {SYSTEM_DB_NAME, USER_DB_NAME}) {
    Vizu_Database system;
    for (int type = 0; type < 4; ++type) AddDatabaseType(system, "S", {{"File", DB_KIND_TEXT, 0}}, 1);
    // Rewrites all three files, which also repairs the one damaged in the round before.
    PutGame(system);
    DatabaseFileShape shape;
    shape.versionByte = 0x17;
    PutDatabase(damaged, SampleDatabase(), {}, shape);
    const size_t before = Boxes().size();
    try {
      LoadDatabases(false);
      // Records the failure without leaving the test, so the second database is still tried.
      ADD_FAILURE() << damaged << ": a damaged database must end the program";
    } catch (const ProgramExited& exited) {
      EXPECT_EQ(exited.code, 1);
    }
    // One message in total: the end of the program must not add a second box.
    ASSERT_EQ(Boxes().size(), before + 1) << damaged;
    EXPECT_NE(Boxes().back().text.find(std::string(damaged) + ".dat"), std::string::npos) << Boxes().back().text;
  }
}

TEST_F(LoadingTest, SkippingTheVariableDatabaseKeepsIt) {
  Vizu_Database system;
  for (int type = 0; type < 4; ++type) AddDatabaseType(system, "S", {{"File", DB_KIND_TEXT, 0}}, 1);
  PutGame(system);
  // Put into memory before loading, while the file on disk holds type "Store". Finding "Kept"
  // afterwards shows that the file was not read.
  AddDatabaseType(g_variableDb, "Kept", {{"X", DB_KIND_NUMBER, 1}}, 1);
  LoadDatabases(true);
  EXPECT_EQ(g_variableDb.GetTypeName(0), "Kept");
  EXPECT_EQ(g_userDb.GetTypeName(0), "Hero");
}

// A stop asked before the next database (a termination signal while the one
// before it loaded) leaves that database and those after it unread: their
// files are not even opened (here they are missing, which would end the
// program), and what the variable database held stays.
TEST_F(LoadingTest, AStopBeforeTheNextDatabaseLeavesTheRestUnopened) {
  struct Case {
    const char* when;
    // The question is put before the user and before the variable database, but not before the
    // system one.
    int stopAt;  // the ask that answers yes: 1 before the user database, 2 before the variable one
    bool userRead;
  };
  for (const Case c : {Case{"while the system database loads", 1, false},
                       Case{"while the user database loads", 2, true}}) {
    Vizu_Database system;
    for (int type = 0; type < 4; ++type) AddDatabaseType(system, "S", {{"File", DB_KIND_TEXT, 0}}, 1);
    PutGame(system);
    for (const char* extension : {".dat", ".project"}) {
      std::filesystem::remove(folder_ + "Data/" + VARIABLE_DB_NAME + extension);
      // The user files are removed just in the round that must not reach them; in the other they
      // have to load.
      if (!c.userRead) std::filesystem::remove(folder_ + "Data/" + USER_DB_NAME + extension);
    }
    // Clears what the previous round loaded, so an empty user database means that this round did
    // not read it.
    ResetDatabases();
    AddDatabaseType(g_variableDb, "Kept", {{"X", DB_KIND_NUMBER, 1}}, 1);
    int asks = 0;
    // Starts as true, so the false expected below must have come from the call.
    bool loaded = true;
    // Counts the questions and answers yes at the chosen one. A count above stopAt would mean that
    // loading went on after the stop.
    ASSERT_NO_THROW(loaded = LoadDatabases(false, [&] { return ++asks == c.stopAt; })) << c.when;
    EXPECT_FALSE(loaded) << c.when;
    EXPECT_EQ(asks, c.stopAt) << c.when << ": nothing asked or read after the stop";
    EXPECT_EQ(g_userDb.types.empty(), !c.userRead) << c.when;
    EXPECT_EQ(g_variableDb.GetTypeName(0), "Kept") << c.when;
    EXPECT_TRUE(Boxes().empty()) << c.when;
  }
}

TEST_F(LoadingTest, WholeGameWrittenByTheBuilderHoldsTheThreeDatabases) {
  GameDescription game;
  // Scrambled and in code page 932, so the Japanese type names are converted on the way in.
  game.storage = ScrambledWith(12, 34, 56, false);
  AddHeroType(game.userDb, 2);
  for (int type = 0; type < 4; ++type) AddDatabaseType(game.systemDb, "音", {{"File", DB_KIND_TEXT, 0}}, 1);
  AddDatabaseType(game.variableDb, "変数", {{"Count", DB_KIND_NUMBER, 5}}, 1);
  ASSERT_TRUE(WriteGame(game, game_.path()));
  LoadDatabases(false);
  LinkDatabases();
  EXPECT_EQ(g_userDb.GetString(0, 1, 1), "Bob");
  // One entry and the ten added by the padding.
  EXPECT_EQ(g_systemDb.GetDataCount(3), 11);
  EXPECT_EQ(g_variableDb.GetInt(0, 0, 0), 5);
  // The lookup finds the type by its UTF-8 name, so the name was converted before the map was
  // built.
  EXPECT_EQ(FindTypeByName(DbMapIndex::Variable, "変数"), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
