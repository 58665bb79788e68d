// Database cells: reads and writes by (type, data, item), the reports and
// silent paths of missing cells, names, and the operations that resize types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database_links.h"
#include "database_fixture.h"

namespace {

using data_testing::DatabaseTest;

// Exercises database cells through their (type, data, item) numbers: reads, writes, resizing,
// names and links. The fixture gives the user and variable databases the same hero type of three
// entries, whose items are a number with default 7, a text, and a number with default -3. A read
// is judged by its value together with two pieces of shared state, the flag g_dbAccessError and
// the recorded message boxes. The name tests add their own types, choose a name source, and call
// LinkDatabases before asking, because names and name lookups depend on the links and maps it sets
// up.
class DatabaseCellsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    AddHeroType(g_userDb);
    // With the same type in both databases, a pair of cases that differs just in the kind shows
    // where the two treat a bad number differently.
    AddHeroType(g_variableDb);
  }
};

// One read with its whole outcome: the value returned and whether it is reported.
struct IntReadCase {
  const char* name;
  DbKind kind;
  int32_t type, data, item;
  int32_t expected;
  const char* report;  // part of the report's text; empty: no report, flag clear
};

class IntReads : public DatabaseCellsTest, public ::testing::WithParamInterface<IntReadCase> {};

// A reported read must set the flag and show exactly one box holding the expected text; a silent
// one must do neither.
TEST_P(IntReads, GiveTheCellOrTheFallbackWithTheirReport) {
  const IntReadCase& c = GetParam();
  EXPECT_EQ(DatabaseOfKind(c.kind).GetInt(c.type, c.data, c.item), c.expected);
  const std::string report = c.report;
  EXPECT_EQ(g_dbAccessError, report.empty() ? 0 : 1);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  if (report.empty())
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
  else
    EXPECT_EQ(BoxesWith(report), 1);
}

// A bad data number falls back to the item's default: data 3 of item 0 gives 7, and data -1 of
// item 2 gives -3. The user database reports this, while the variable database stays silent past
// the end. A bad type or item has no default to fall back to, so it gives 0 and is reported in
// both.
INSTANTIATE_TEST_SUITE_P(
    Cells, IntReads,
    ::testing::Values(IntReadCase{"NumberCell", DbKind::User, 0, 0, 0, 100, ""},
                      IntReadCase{"SecondNumberItem", DbKind::User, 0, 2, 2, -3, ""},
                      IntReadCase{"TextItemIsZeroSilently", DbKind::User, 0, 1, 1, 0, ""},
                      IntReadCase{"MissingType", DbKind::User, 4, 0, 0, 0, "【ユーザDB】エラー：存在しないタイプ番号 4 を"},
                      IntReadCase{"NegativeType", DbKind::User, -1, 0, 0, 0, "存在しないタイプ番号 -1"},
                      IntReadCase{"UserDataPastEndGivesDefault", DbKind::User, 0, 3, 0, 7,
                                  "【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 3 を"},
                      IntReadCase{"NegativeDataGivesDefault", DbKind::User, 0, -1, 2, -3, "存在しないデータ番号 -1"},
                      IntReadCase{"VariableDataPastEndIsSilentDefault", DbKind::Variable, 0, 3, 0, 7, ""},
                      IntReadCase{"VariableDataFarPastEnd", DbKind::Variable, 0, 500, 2, -3, ""},
                      IntReadCase{"VariableTypeStillReported", DbKind::Variable, 1, 0, 0, 0, "【可変DB】"},
                      IntReadCase{"ItemEqualToCount", DbKind::User, 0, 0, 3, 0, "タイプ 0 データ番号0 項目3(Max3種)"},
                      IntReadCase{"NegativeItem", DbKind::Variable, 0, 0, -1, 0, "存在しない内容番号"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TextReadCase {
  const char* name;
  DbKind kind;
  int32_t type, data, item;
  const char* expected;
  // Stands for both signs of a report, the flag and a single box.
  bool reported;
};

class TextReads : public DatabaseCellsTest, public ::testing::WithParamInterface<TextReadCase> {};

TEST_P(TextReads, GiveTheTextOrTheErrorText) {
  const TextReadCase& c = GetParam();
  // A marker value, so that a write to the out text on a failing path would show.
  std::string out = "untouched";
  EXPECT_EQ(DatabaseOfKind(c.kind).GetString(c.type, c.data, c.item, &out), c.expected);
  EXPECT_EQ(g_dbAccessError, c.reported ? 1 : 0);
  EXPECT_EQ(Boxes().size(), c.reported ? 1u : 0u);
  // "Bob" is the one expected text that comes from a stored cell. The empty text past the end of
  // the variable database is a fallback, so there the function returns "" and the out text still
  // stays "untouched".
  const bool found = std::string(c.expected) == "Bob";
  EXPECT_EQ(out, found ? "Bob" : "untouched") << "the out text only receives a found cell";
}

// Asking a number item for its text gives the error text without a report, because the numbers are
// valid and just the kind is wrong. Past the end of the variable database the item's kind decides:
// text item 1 gives "", number item 0 gives the error text.
INSTANTIATE_TEST_SUITE_P(
    Cells, TextReads,
    ::testing::Values(TextReadCase{"TextCell", DbKind::User, 0, 1, 1, "Bob", false},
                      TextReadCase{"NumberItemIsErrorSilently", DbKind::User, 0, 0, 0, "<<ERROR>>", false},
                      TextReadCase{"MissingType", DbKind::User, 9, 0, 1, "<<ERROR>>", true},
                      TextReadCase{"UserDataPastEnd", DbKind::User, 0, 3, 1, "<<ERROR>>", true},
                      TextReadCase{"VariablePastEndTextItemIsEmpty", DbKind::Variable, 0, 3, 1, "", false},
                      TextReadCase{"VariablePastEndNumberItemIsError", DbKind::Variable, 0, 3, 0, "<<ERROR>>", false},
                      TextReadCase{"ItemOutOfRange", DbKind::User, 0, 0, 7, "<<ERROR>>", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  int32_t type, data, item;
  bool number;  // SetInt, else SetString
  // The expected return value, and whether the cell must hold the new value afterwards.
  bool written;
};

class Writes : public DatabaseCellsTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Writes, CheckTypeDataItemAndKind) {
  const WriteCase& c = GetParam();
  // The copy owns its cells, so it keeps the values from before the write for the comparison
  // below.
  const Vizu_Database before = g_userDb;
  const bool result = c.number ? g_userDb.SetInt(c.type, c.data, c.item, 55) : g_userDb.SetString(c.type, c.data, c.item, "x");
  EXPECT_EQ(result, c.written);
  if (c.written) {
    if (c.number)
      EXPECT_EQ(g_userDb.GetInt(c.type, c.data, c.item), 55);
    else
      EXPECT_EQ(g_userDb.GetString(c.type, c.data, c.item), "x");
  } else {
    // The refused cases with a valid data number aim at entry 0, so its numbers are the ones a
    // stray write would change.
    EXPECT_EQ(g_userDb.types[0].entries[0].intValues, before.types[0].entries[0].intValues);
  }
  // Writes tell of a bad number through their return value alone, unlike reads, which show a box
  // for a missing type.
  EXPECT_TRUE(Boxes().empty());
}

// Each refused case breaks one condition and keeps the others valid. Type 1, data 3 and item 3 are
// the first numbers past their ends, since the database has one type with three entries and three
// items.
INSTANTIATE_TEST_SUITE_P(Cells, Writes,
                         ::testing::Values(WriteCase{"Number", 0, 2, 2, true, true}, WriteCase{"Text", 0, 2, 1, false, true},
                                           WriteCase{"NumberIntoTextItem", 0, 0, 1, true, false},
                                           WriteCase{"TextIntoNumberItem", 0, 0, 0, false, false},
                                           WriteCase{"MissingType", 1, 0, 0, true, false},
                                           WriteCase{"NegativeType", -1, 0, 0, false, false},
                                           WriteCase{"DataPastEnd", 0, 3, 0, true, false},
                                           WriteCase{"NegativeData", 0, -1, 1, false, false},
                                           WriteCase{"ItemPastEnd", 0, 0, 3, true, false},
                                           WriteCase{"NegativeItem", 0, 0, -1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseCellsTest, ItemIdBeyondTheEntrysCellsHasNoCell) {
  g_userDb.types[0].itemIds[2] = 1005;  // as a damaged file could give
  // Type, data and item are all in range here, so no range report is due. The result is 0 and not
  // the item's default of -3: the default stands in for a missing entry, not for a missing cell.
  EXPECT_EQ(g_userDb.GetInt(0, 0, 2), 0);
  EXPECT_FALSE(g_userDb.SetInt(0, 0, 2, 1));
  EXPECT_EQ(g_userDb.FindIntCell(0, 0, 2), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

// Built on the plain fixture, so the variable database holds no types at all. This state has a
// message of its own, different from the one for a missing type in a filled database.
TEST_F(DatabaseTest, VariableDatabaseWithoutTypesReportsEveryAccess) {
  EXPECT_EQ(g_variableDb.GetInt(0, 0, 0), 0);
  EXPECT_EQ(g_variableDb.GetString(0, 0, 0), "<<ERROR>>");
  // A write to the empty variable database returns true after its box, whereas a write to a
  // missing type of the filled user database returns false without one.
  EXPECT_TRUE(g_variableDb.SetInt(0, 0, 0, 5));
  EXPECT_TRUE(g_variableDb.SetString(3, 3, 3, "x"));
  EXPECT_EQ(g_dbAccessError, 1);
  // Two reads and two writes make four boxes; the message is not held back after the first.
  EXPECT_EQ(BoxesWith("【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！\n※Tips:"), 4);
}

TEST_F(DatabaseCellsTest, CountsOfMissingTypes) {
  EXPECT_EQ(g_userDb.GetDataCount(0), 3);
  // A missing type has -1 entries, which keeps it apart from a type with none, but its item count
  // is 0. Callers must not treat the two results alike.
  EXPECT_EQ(g_userDb.GetDataCount(1), -1);
  EXPECT_EQ(g_userDb.GetDataCount(-1), -1);
  EXPECT_EQ(g_userDb.GetItemCount(0), 3);
  EXPECT_EQ(g_userDb.GetItemCount(-2), 0);
  // Resizing a missing type shows a box but leaves the access flag clear; the flag belongs to cell
  // access.
  g_userDb.SetDataCount(-1, 4);
  g_userDb.SetDataCount(1, 4);
  EXPECT_EQ(BoxesWith("このDBにタイプ-1は存在しません"), 1);
  EXPECT_EQ(BoxesWith("このDBにタイプ1は存在しません"), 1);
  EXPECT_EQ(g_dbAccessError, 0);
}

TEST_F(DatabaseCellsTest, SetDataCountGrowsWithDefaultsAndCutsWithNames) {
  // Kept to show that a resize changes the generation. The test asks just for a different value,
  // not for a larger one.
  const uint64_t generation = g_userDb.types[0].generation.value();
  g_userDb.SetDataCount(0, 5);
  EXPECT_NE(g_userDb.types[0].generation.value(), generation);
  EXPECT_EQ(g_userDb.GetDataCount(0), 5);
  // Growing from 3 to 5 adds entries 3 and 4, and entry 4 must hold the defaults 7, "" and -3.
  EXPECT_EQ(g_userDb.GetInt(0, 4, 0), 7);
  EXPECT_EQ(g_userDb.GetInt(0, 4, 2), -3);
  EXPECT_EQ(g_userDb.GetString(0, 4, 1), "");
  // The names must grow along with the entries, and the size has to be right before the next lines
  // index into them.
  ASSERT_EQ(g_userDb.typeDefs[0].dataNames.size(), 5u);
  EXPECT_EQ(g_userDb.typeDefs[0].dataNames[3], "");
  EXPECT_EQ(g_userDb.typeDefs[0].dataNames[2], "Hero2");

  // Cutting from 5 to 2 removes entries 2 to 4 with their names; entry 1 keeps its text.
  g_userDb.SetDataCount(0, 2);
  EXPECT_EQ(g_userDb.GetDataCount(0), 2);
  EXPECT_EQ(g_userDb.typeDefs[0].dataNames.size(), 2u);
  EXPECT_EQ(g_userDb.GetString(0, 1, 1), "Bob");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DatabaseCellsTest, InsertIntoVariableDatabaseKeepsTheLimitOfTenThousand) {
  g_variableDb.SetDataCount(0, 9990);
  // 9990 + 11 is 10001, one over the limit. The insert is refused as a whole and the count stays,
  // instead of adding the ten entries that would fit.
  EXPECT_FALSE(InsertVariableDbData(0, 5, 11));
  EXPECT_EQ(g_variableDb.GetDataCount(0), 9990);
  // 9990 + 10 lands exactly on 10000, which is still allowed.
  ASSERT_TRUE(InsertVariableDbData(0, 0, 10));
  EXPECT_EQ(g_variableDb.GetDataCount(0), 10000);
  EXPECT_EQ(g_variableDb.GetInt(0, 10, 0), 100) << "the old first entry moved down";
  // The ten new entries take places 0 to 9 and hold defaults, not copies of the entry they pushed
  // away.
  EXPECT_EQ(g_variableDb.GetInt(0, 0, 0), 7);
  EXPECT_EQ(g_variableDb.GetString(0, 0, 1), "");
  EXPECT_FALSE(InsertVariableDbData(0, -1, 1));
  EXPECT_FALSE(InsertVariableDbData(-1, 0, 1));
}

TEST_F(DatabaseCellsTest, InsertBeyondTheEndPadsFirst) {
  g_variableDb.SetDataCount(0, 5);
  // Place 20 lies past the 5 entries, so the type is first filled up to 20 and then given 2 more:
  // 22 entries, the last being number 21.
  ASSERT_TRUE(InsertVariableDbData(0, 20, 2));
  EXPECT_EQ(g_variableDb.GetDataCount(0), 22);
  EXPECT_EQ(g_variableDb.GetInt(0, 21, 2), -3);
  // The hero type has a single text item, so an added entry needs exactly one text cell.
  EXPECT_EQ(g_variableDb.types[0].entries[21].stringValues.size(), 1u);
}

TEST_F(DatabaseCellsTest, ResetPutsAnEntryBackToItsDefaults) {
  g_variableDb.SetInt(0, 1, 0, 9);
  ResetVariableDbData(0, 1);
  EXPECT_EQ(g_variableDb.GetInt(0, 1, 0), 7);
  EXPECT_EQ(g_variableDb.GetString(0, 1, 1), "");
  // A data number past the end is ignored without a message, while a missing type or a negative
  // data number is reported. The check for no boxes therefore comes before the two reporting
  // calls.
  ResetVariableDbData(0, 50);
  EXPECT_TRUE(Boxes().empty());
  ResetVariableDbData(3, 0);
  ResetVariableDbData(0, -2);
  EXPECT_EQ(BoxesWith("DB初期化:初期化しようとしたタイプ番号3がありません"), 1);
  EXPECT_EQ(BoxesWith("DB初期化:初期化しようとしたデータ番号 -2 はマイナスです"), 1);
}

TEST_F(DatabaseCellsTest, ItemLayoutAddsItemsToEveryEntry) {
  // Kinds are 1 for a number and 2 for a text. The first three items keep their kinds, so their
  // stored cells survive, such as the 100 in entry 0. Item 3 is a new text and item 4 a new number
  // with default 42, which existing entries receive too.
  g_variableDb.ApplyItemLayout(0, {1, 2, 1, 2, 1}, 5, {0, 0, 0, 0, 42});
  EXPECT_EQ(g_variableDb.GetItemCount(0), 5);
  EXPECT_EQ(g_variableDb.GetInt(0, 0, 0), 100);
  EXPECT_EQ(g_variableDb.GetInt(0, 2, 4), 42);
  EXPECT_EQ(g_variableDb.GetString(0, 1, 3), "");
  EXPECT_TRUE(g_variableDb.SetString(0, 2, 3, "new"));
}

TEST_F(DatabaseCellsTest, CopiesOwnTheirCellsAndTakeNewGenerations) {
  const Vizu_Database copy = g_userDb;
  // A copy must not share the generation of its source, or the two could not be told apart by it
  // once one of them changes.
  EXPECT_NE(copy.types[0].generation.value(), g_userDb.types[0].generation.value());
  g_userDb.SetInt(0, 0, 0, 1);
  EXPECT_EQ(copy.GetInt(0, 0, 0), 100);
}

class DataNamesTest : public DatabaseTest {
 protected:
  // Four types of the system database with the data-name sources given.
  void MakeTypes(const std::vector<int32_t>& sources) {
    int32_t type = 0;
    for (int32_t source : sources) {
      // Entry 1 gets two possible names: "T01" from the definition of type 0 and "cell0" from its
      // text cell. The result of a lookup thus tells which source was used.
      AddDatabaseType(g_systemDb, "T" + std::to_string(type), {{"Name", DB_KIND_TEXT, 0}}, 3);
      g_systemDb.types[static_cast<size_t>(type)].dataNameSource = source;
      g_systemDb.types[static_cast<size_t>(type)].entries[1].stringValues.Set(0, "cell" + std::to_string(type));
      ++type;
    }
    // Linking comes last, after the types and their sources are in place.
    LinkDatabases();
  }
};

TEST_F(DataNamesTest, SourcesFindTheirNames) {
  // Source 0 takes the names of the definition, 1 the first text of the entry, and 2 the names of
  // an earlier type, passing over types that themselves use 2.
  MakeTypes({0, 2, 2, 1});
  EXPECT_EQ(g_systemDb.GetDataName(0, 1), "T01");
  EXPECT_EQ(g_systemDb.GetDataName(2, 1), "T01") << "type 2 steps back over type 1 to type 0";
  EXPECT_EQ(g_systemDb.GetDataName(3, 1), "cell3");
  // Each type has entries 0 to 2 and one item, so entry 3, type 4 and item 1 are all missing and
  // share the same answer.
  EXPECT_EQ(g_systemDb.GetDataName(0, 3), "×NoData");
  EXPECT_EQ(g_systemDb.GetDataName(4, 0), "×NoData");
  EXPECT_EQ(g_systemDb.GetTypeName(3), "T3");
  EXPECT_EQ(g_systemDb.GetItemName(3, 1), "×NoData");
}

TEST_F(DataNamesTest, EarlierTypeRuleOnTheFirstTypeHasNoName) {
  // Type 0 has no type before it to step back to.
  MakeTypes({2});
  EXPECT_EQ(g_systemDb.GetDataName(0, 0), "×NoData");
}

TEST_F(DataNamesTest, SourcesPointingAtEachOtherEndInALoopError) {
  // Type 0 asks type 1, and type 1 asks type 0 again, so no step ever reaches a definition.
  MakeTypes({10001, 10000});
  EXPECT_EQ(g_systemDb.GetDataName(0, 0), "×LoopError");
}

// Each type names its entries as the next one does, the last by its
// definition: a chain of 50 steps resolves, one of 51 is taken for a loop.
TEST_F(DataNamesTest, AChainOfTheMostStepsResolvesAndOneMoreIsALoopError) {
  // Types 0 to 50 each point one further and type 51 ends the chain. Starting at type 1 takes 50
  // steps to reach it, starting at type 0 takes 51.
  constexpr int32_t kTypes = 52;
  std::vector<int32_t> sources;
  for (int32_t type = 0; type + 1 < kTypes; ++type) sources.push_back(10000 + type + 1);
  sources.push_back(0);
  MakeTypes(sources);
  EXPECT_EQ(g_systemDb.GetDataName(1, 1), "T" + std::to_string(kTypes - 1) + "1") << "50 steps";
  EXPECT_EQ(g_systemDb.GetDataName(0, 1), "×LoopError") << "51 steps";
}

TEST_F(DataNamesTest, SourcePointingAtATypeWithTheSameSourceHasNoName) {
  // Type 0 points at itself. A target with the same source as the asking type ends the lookup at
  // once, so the answer is the missing name and not the loop error.
  MakeTypes({10000});
  EXPECT_EQ(g_systemDb.GetDataName(0, 0), "×NoData");
  // MakeTypes numbers its types from 0, so the earlier type must go first.
  ResetDatabases();
  MakeTypes({10001, 10001});
  EXPECT_EQ(g_systemDb.GetDataName(0, 0), "×NoData");
}

// A source of 10000, 20000 or 30000 and up names the entries as the type of
// that number in the system, user or variable database does.
TEST_F(DataNamesTest, SourcesOfEachLinkedDatabaseReadItsNames) {
  struct Linked {
    int32_t source;
    Vizu_Database* db;
    const char* name;
  };
  // Adding 1 to the base picks type 1 of the linked database. Had the number been ignored, the
  // names of type "Zero" would come back.
  for (const Linked& linked : {Linked{DB_NAMES_FROM_SYSTEM_DB + 1, &g_systemDb, "System1"},
                               Linked{DB_NAMES_FROM_USER_DB + 1, &g_userDb, "User1"},
                               Linked{DB_NAMES_FROM_VARIABLE_DB + 1, &g_variableDb, "Variable1"}}) {
    ResetDatabases();
    AddDatabaseType(*linked.db, "Zero", {{"N", DB_KIND_TEXT, 0}}, 1);
    AddDatabaseType(*linked.db, linked.name, {{"N", DB_KIND_TEXT, 0}}, 2);
    linked.db->typeDefs[1].dataNames[1] = "linked name";
    // The asking type sits in a different database from the linked one, so the name has to come
    // through the link. That database is still empty, which makes the new type its number 0.
    Vizu_Database& named = linked.db == &g_userDb ? g_systemDb : g_userDb;
    AddDatabaseType(named, "Named", {{"N", DB_KIND_TEXT, 0}}, 2);
    named.types[0].dataNameSource = linked.source;
    LinkDatabases();
    EXPECT_EQ(named.GetDataName(0, 1), "linked name") << linked.name;
    // Entry 0 keeps the name it was given at creation, for example "User10" from type "User1" and
    // number 0.
    EXPECT_EQ(named.GetDataName(0, 0), std::string(linked.name) + "0") << linked.name;
  }
}

TEST_F(DataNamesTest, UnlinkedDatabaseGivesEmptyNames) {
  // LinkDatabases is left out on purpose here; without a link the name is empty rather than the
  // missing-name text.
  AddDatabaseType(g_userDb, "U", {{"N", DB_KIND_TEXT, 0}}, 1);
  g_userDb.types[0].dataNameSource = 20000;
  EXPECT_EQ(g_userDb.GetDataName(0, 0), "");
  g_userDb.types[0].dataNameSource = 5;
  EXPECT_EQ(g_userDb.GetDataName(0, 0), "");
}

TEST_F(DatabaseTest, NameMapsGiveTheLowestNumberAndShiftWithInserts) {
  AddDatabaseType(g_userDb, "Items", {{"Price", DB_KIND_NUMBER, 0}, {"Price", DB_KIND_NUMBER, 0}}, 10);
  // The higher number is named first, so the lookup's answer of 3 follows from the numbers and not
  // from the order of naming.
  g_userDb.typeDefs[0].dataNames[4] = "Hero3";
  g_userDb.typeDefs[0].dataNames[3] = "Hero3";
  LinkDatabases();
  EXPECT_EQ(FindTypeByName(DbMapIndex::User, "Items"), 0);
  // Each database has its own map, so a type of the user database is not found through the system
  // one.
  EXPECT_EQ(FindTypeByName(DbMapIndex::System, "Items"), -1);
  EXPECT_EQ(FindItemByName(DbMapIndex::User, 0, "Price"), 0);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Hero3"), 3);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items7"), 7);

  // Two entries inserted at 5 move the numbers from 5 up by two, so 5 becomes 7 and 7 becomes 9,
  // while 3 stays. This changes the map; the entries themselves are not touched.
  ShiftDataNameIndices(DbMapIndex::User, 0, 5, 2);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items5"), 7) << "the entry at the place inserted at moves too";
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items7"), 9);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Hero3"), 3);

  // Rebuilds the map from the unchanged names, which undoes the first shift.
  LinkDatabases();
  // A negative shift removes entries 5 and 6, so their names are no longer found, and entry 7
  // moves down to 5.
  ShiftDataNameIndices(DbMapIndex::User, 0, 5, -2);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items5"), -1);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items6"), -1);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items7"), 5);
  EXPECT_EQ(FindDataByName(DbMapIndex::User, 0, "Items2"), 2);
}

TEST_F(DatabaseTest, LinksPointEveryDatabaseAtTheThreeGlobals) {
  for (void (*link)() : {&LinkDatabases, &SetDatabaseLinks}) {
    // Cleared before each function runs, so the second cannot pass on links left by the first.
    for (Vizu_Database* db : {&g_userDb, &g_systemDb, &g_variableDb}) db->links = {};
    link();
    for (const Vizu_Database* db : {&g_userDb, &g_systemDb, &g_variableDb}) {
      EXPECT_EQ(db->links[static_cast<size_t>(DbLink::System)], &g_systemDb);
      EXPECT_EQ(db->links[static_cast<size_t>(DbLink::User)], &g_userDb);
      EXPECT_EQ(db->links[static_cast<size_t>(DbLink::Variable)], &g_variableDb);
    }
  }
}

TEST_F(DatabaseTest, SettingTheLinksAloneLeavesTheNameMapsAsTheyWere) {
  AddDatabaseType(g_userDb, "Items", {{"Price", DB_KIND_NUMBER, 0}}, 2);
  LinkDatabases();
  // Renamed after the maps were built. Setting the links does not rebuild them, so the old name
  // still finds type 0 and the new one finds nothing.
  g_userDb.typeDefs[0].typeName = "Renamed";
  SetDatabaseLinks();
  EXPECT_EQ(FindTypeByName(DbMapIndex::User, "Items"), 0);
  EXPECT_EQ(FindTypeByName(DbMapIndex::User, "Renamed"), -1);
}

}  // namespace
