// The database command (250): cells by number and by name, the name,
// number and count queries, the item-number codes of item names, the
// assignment kinds, the modes, the resets, growth of the variable database,
// every report with its three texts, and the prepared form against the
// general command.
#include <gtest/gtest.h>

#include "builder/event_script_variables.h"
#include "database_fixture.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/variable_arithmetic.h"

namespace interpreter_testing {
namespace {

// These fill the second field of DatabaseFlags. The first is the database; after the second come
// the operand mode, the assignment kind and the three switches that look up the type, the data and
// the item by name.
constexpr int32_t WRITE = 0, READ = 1;

TEST_F(DatabaseTest, CellsAreWrittenAndReadByNumberAndByName) {
  // A cell written by plain numbers is then read back by names alone, so the two ways of
  // addressing have to agree on one place.
  g_variables.SetNumber(NORMAL + 1, 33);
  RunOne(HEROES, 1, 1, {DB_USER, WRITE}, NORMAL + 1);
  EXPECT_EQ(g_userDb.GetInt(HEROES, 1, 1), 33);
  // With all three name switches on, the names decide and the zeros do not: "Heroes" is type 4,
  // "Bob" data 1 and "Level" item 1, the cell just written.
  RunOne(0, 0, 0, {DB_USER, READ, 0, 0, true, true, true}, NORMAL + 2, {}, {"Heroes", "Bob", "Level"});
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 2), 33);
  g_variables.SetString(STRING + 1, nullptr, "Dan");
  // The switches work one by one. The data switch is off here, so number 2 counts and its empty
  // name is not looked up.
  RunOne(0, 2, 0, {DB_USER, WRITE, 0, 0, true, false, true}, STRING + 1, {}, {"Heroes", "", "Name"});
  EXPECT_EQ(g_userDb.GetString(HEROES, 2, 0), "Dan");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DatabaseTest, NameQueriesComeBeforeCountQueries) {
  // Both -3: the type; with bit 16 its number.
  RunOne(0, -3, -3, {DB_USER, READ, 0, 0, true}, NORMAL + 1, {}, {"Heroes", "", ""});
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), HEROES);
  // The same pair of -3 without the type-name switch asks the opposite question: the name of a
  // type given by number, which needs a text variable to land in.
  RunOne(HEROES, -3, -3, {DB_USER, READ}, STRING + 1);
  EXPECT_EQ(g_variables.GetString(STRING + 1), "Heroes");
  // Item -3 with data -1: the data name of data -1, not a count.
  RunOne(HEROES, 2, -3, {DB_USER, READ}, STRING + 2);
  EXPECT_EQ(g_variables.GetString(STRING + 2), "Cid");
  // Item -3 is looked at before data -1, so this is no count, which would give 3. With the
  // data-name switch on, the answer is the number of "Bob".
  RunOne(HEROES, -1, -3, {DB_USER, READ, 0, 0, false, true}, NORMAL + 3, {}, {"", "Bob", ""});
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 3), 1);
  // Data -3 beside an ordinary item number asks for the name of that item.
  RunOne(HEROES, -3, 1, {DB_USER, READ}, STRING + 3);
  EXPECT_EQ(g_variables.GetString(STRING + 3), "Level");
  // Counts: entries, items (with both -1 the items win).
  RunOne(HEROES, -1, 0, {DB_USER, READ}, NORMAL + 4);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 4), 3);
  // The type has 3 entries and 5 items, so the result shows which of the two counts was taken.
  RunOne(HEROES, -1, -1, {DB_USER, READ}, NORMAL + 5);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 5), 5);
  EXPECT_TRUE(reports_.empty());
}

// System types 1 to 3 (the sound kinds) end with ten spare entries that the
// entry count leaves out; the types after them have none.
TEST_F(DatabaseTest, TheSoundTypesCountWithoutTheirSpareEntries) {
  // Both types get 25 entries, so any difference between their counts comes from the type number:
  // 3 is the last sound type and 4 the first ordinary one.
  MakeType(g_systemDb, 3, "Effects", {2000}, {"File"}, {0}, 25, {});
  MakeType(g_systemDb, 4, "Others", {2000}, {"File"}, {0}, 25, {});
  // Type 1 has 30 entries from the fixture and counts 30 - 10 = 20; type 3 counts 25 - 10 = 15;
  // type 4 counts its full 25.
  const struct {
    int32_t type, count;
  } cases[] = {{1, 20}, {3, 15}, {4, 25}};
  for (const auto& c : cases) {
    RunOne(c.type, -1, 0, {DB_SYSTEM, READ}, NORMAL + 6);
    EXPECT_EQ(g_variables.GetNumber(NORMAL + 6), c.count) << "type " << c.type;
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DatabaseTest, ItemNamesGetTheirItemNumberCodesReplaced) {
  // The number in brackets is a base to which the item number is added: item 4 with base 1 reads
  // 5, and item 2 with base 10 reads 12. Without a closing bracket only the \d goes and the
  // bracket stays, so in the last case the first removal leaves another \d[ that has to be treated
  // in turn.
  const struct {
    std::string name;
    int32_t item;
    std::string read;
  } cases[] = {
      {"Level\\d[1]", 4, "Level5"},
      {"a\\d[10]b\\d[20]", 2, "a12b22"},
      {"x\\d[", 2, "x["},
      {"\\d\\d[", 2, "["},  // the removal makes a new code before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The raw name goes straight into the type definition after the fixture has linked the
    // databases, so the query must expand the name as it stands now.
    g_userDb.typeDefs[HEROES].itemNames[static_cast<size_t>(c.item)] = c.name;
    RunOne(HEROES, -3, c.item, {DB_USER, READ}, STRING + 1);
    EXPECT_EQ(g_variables.GetString(STRING + 1), c.read);
  }
}

TEST_F(DatabaseTest, AssignmentKindsWrapInThirtyTwoBits) {
  // Here `cell` is the old value at the destination and `value` the operand. Sums and products
  // keep their low 32 bits: 4,000,000,000 less 2^32 is -294,967,296, and 65,536 squared is exactly
  // 2^32, which leaves 0.
  const struct {
    // Dividing by 0 keeps the old value, while the remainder by 0 is 0. Quotients are cut towards
    // zero and remainders take the sign of the dividend, so -7 and 2 give -3 and -1. INT32_MIN
    // with -1 must be handled apart, since the plain C++ operators overflow there. The lower bound
    // keeps the larger number and the upper bound the smaller; kind 8 changes nothing.
    int32_t kind, cell, value, result;
  } cases[] = {
      {ASSIGN_SET, 5, 9, 9},
      {ASSIGN_ADD, 2'000'000'000, 2'000'000'000, -294'967'296},
      {ASSIGN_SUB, INT32_MIN, 1, INT32_MAX},
      {ASSIGN_MUL, 65'536, 65'536, 0},
      {ASSIGN_DIV, 9, 0, 9},
      {ASSIGN_DIV, INT32_MIN, -1, INT32_MIN},
      {ASSIGN_DIV, -7, 2, -3},
      {ASSIGN_MOD, 9, 0, 0},
      {ASSIGN_MOD, -7, 2, -1},
      {ASSIGN_MOD, INT32_MIN, -1, 0},
      {ASSIGN_LOWER_BOUND, 4, 9, 9},
      {ASSIGN_UPPER_BOUND, 4, 9, 4},
      {8, 4, 9, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.cell << " " << c.value);
    g_userDb.SetInt(HEROES, 0, 2, c.cell);
    g_variables.SetNumber(NORMAL + 1, c.value);
    RunOne(HEROES, 0, 2, {DB_USER, WRITE, 0, c.kind}, NORMAL + 1);
    EXPECT_EQ(g_userDb.GetInt(HEROES, 0, 2), c.result);
    // The same kind reading the cell into a variable.
    g_variables.SetNumber(NORMAL + 2, c.cell);
    // The roles are swapped: the variable holds the old value and the cell the operand. Data 1 is
    // used so that the result left in data 0 by the write plays no part.
    g_userDb.SetInt(HEROES, 1, 2, c.value);
    RunOne(HEROES, 1, 2, {DB_USER, READ, 0, c.kind}, NORMAL + 2);
    EXPECT_EQ(g_variables.GetNumber(NORMAL + 2), c.result);
  }
}

TEST_F(DatabaseTest, TextsAreReplacedOrAppendedAndModesPickTheOperand) {
  g_userDb.SetString(HEROES, 0, 0, "Ann");
  // The same operand serves the append, the kind that texts ignore and the indirect write, so each
  // result differs only through the flags.
  g_variables.SetString(STRING + 1, nullptr, "ie");
  RunOne(HEROES, 0, 0, {DB_USER, WRITE, 0, ASSIGN_ADD}, STRING + 1);
  EXPECT_EQ(g_userDb.GetString(HEROES, 0, 0), "Annie");
  RunOne(HEROES, 0, 0, {DB_USER, WRITE, 0, ASSIGN_SUB}, STRING + 1);
  EXPECT_EQ(g_userDb.GetString(HEROES, 0, 0), "Annie") << "other kinds leave texts alone";
  // Mode 1: the operand's value is the address to use.
  g_variables.SetNumber(NORMAL + 1, STRING + 1);
  // The operand is a number variable, yet the write into a text cell succeeds, because what counts
  // is the address it holds, that of a text variable.
  RunOne(HEROES, 0, 0, {DB_USER, WRITE, 1, ASSIGN_SET}, NORMAL + 1);
  EXPECT_EQ(g_userDb.GetString(HEROES, 0, 0), "ie");
  g_variables.SetNumber(NORMAL + 2, NORMAL + 3);
  g_variables.SetNumber(NORMAL + 3, 77);
  // Two steps are followed: the operand holds the address of NORMAL + 3, and that variable holds
  // 77. Stopping after one step would store the address itself.
  RunOne(HEROES, 0, 1, {DB_USER, WRITE, 1}, NORMAL + 2);
  EXPECT_EQ(g_userDb.GetInt(HEROES, 0, 1), 77);
  // Mode 2: the command's own text, expanded.
  RunOne(HEROES, 0, 0, {DB_USER, WRITE, 2}, 0, "Eve");
  // No assignment kind is given for this write, so the text takes the place of "ie" and is not
  // joined to it.
  EXPECT_EQ(g_userDb.GetString(HEROES, 0, 0), "Eve");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DatabaseTest, ResetsPutTheVariableDatabaseBackAsLoaded) {
  // The type is grown from 5 entries to 12, and a number and a text are changed, so the reset has
  // a count and both sorts of cell to put back.
  g_variableDb.SetDataCount(PROGRESS, 12);
  g_variableDb.SetInt(PROGRESS, 2, 0, 99);
  g_variableDb.SetString(PROGRESS, 3, 2, "note");
  // Data -2 on a write resets the whole type; the operand is unused. The expected 5 is the count
  // the fixture enters for this type in g_variableDbInitialCounts.
  RunOne(PROGRESS, -2, 0, {DB_VARIABLE, WRITE}, 0);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 5);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 2, 0), 7) << "the item's default";
  EXPECT_EQ(g_variableDb.GetString(PROGRESS, 3, 2), "");
  g_variableDb.SetInt(PROGRESS, 1, 0, 50);
  g_variableDb.SetInt(PROGRESS, 2, 0, 60);
  // Item -2 resets only the entry named by the data number. Data 2 is changed beforehand as well,
  // so a reset that reached further would show.
  RunOne(PROGRESS, 1, -2, {DB_VARIABLE, WRITE}, 0);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 1, 0), 7);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 2, 0), 60) << "one entry only";
}

TEST_F(DatabaseTest, AWriteBeyondTheEndGrowsTheVariableDatabase) {
  g_variableDb.SetDataCount(PROGRESS, 30);
  g_variables.SetNumber(NORMAL + 1, 4);
  // The type grows just far enough to hold the entry: data 40 needs 41 entries, because numbering
  // starts at 0.
  RunOne(PROGRESS, 40, 1, {DB_VARIABLE, WRITE}, NORMAL + 1);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 41);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 40, 1), 4);
  // A cell address gives each entry 100 places and each type 1,000,000. Data 10,000 of type 1
  // would therefore have the address of type 2, data 0, so it must be refused before an address is
  // formed or the type grown.
  RunOne(PROGRESS, 10'000, 1, {DB_VARIABLE, WRITE}, NORMAL + 1);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 41) << "no cell address holds data 10,000";
  // Taken as an address, data 10,050 of type 3 would be data 50 of type 4, a type that exists. The
  // read must be refused by its own numbers.
  RunOne(3, 10'050, 0, {DB_USER, READ}, NORMAL + 2);
  // One report comes from the refused write and one from the refused read; the write that grew the
  // type is silent.
  EXPECT_EQ(reports_.size(), 2u);
}

// The highest type, data and item numbers name a cell (one past each is
// refused, among the faults below).
TEST_F(DatabaseTest, TheHighestTypeDataAndItemNumbersAreTaken) {
  // Item ids from 1000 to 1099 make all hundred items numbers, as the fixture's number items have
  // ids in the 1000s and its texts 2000.
  std::vector<int32_t> itemIds, defaults(100, 0);
  std::vector<std::string> itemNames;
  for (int32_t item = 0; item < 100; ++item) {
    itemIds.push_back(1000 + item);
    itemNames.push_back("Item" + std::to_string(item));
  }
  MakeType(g_variableDb, 99, "Last", itemIds, itemNames, defaults, 1, {"only"});
  g_variables.SetNumber(NORMAL + 1, 77);
  // The type starts with a single entry, so this write also grows it to the full 10,000. Within
  // the type the cell is at 9,999 * 100 + 99 = 999,999, the last place before the next type
  // begins.
  RunOne(99, 9'999, 99, {DB_VARIABLE, WRITE}, NORMAL + 1);
  EXPECT_EQ(g_variableDb.GetInt(99, 9'999, 99), 77);
  RunOne(99, 9'999, 99, {DB_VARIABLE, READ}, NORMAL + 2);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 2), 77);
  EXPECT_TRUE(reports_.empty());
}

// The interpreter reports a missed read after the commands it ran, and only
// a miss of its own: one outside every interpreter (the map's set-up reads
// the system database so) is reported by the reader alone.
TEST_F(DatabaseTest, AnInterpreterReportsOnlyTheMissedReadsOfItsOwnCommands) {
  // RunScript runs as map event 1 with no common event, which the location shows as -1. The line
  // number after the prefix is left out of the comparison.
  const std::string missPrefix = "Ev1 Common-1 Line";
  EventScript harmless;
  SetVariable(harmless, NORMAL + 1, 3, 0, 0);
  EventScript missing = harmless;
  // "Heroes" has 3 entries, so data 10 misses. The command before it is the harmless one, which
  // lets both scripts share their start.
  DatabaseCell(missing, HEROES, 10, 1, {DB_USER, READ}, NORMAL + 2);

  // The test calls the reader directly with no interpreter running. The missing type reads as 0
  // and leaves one report behind, which the next script must not claim.
  EXPECT_EQ(g_systemDb.GetInt(77, 0, 0), 0);
  ASSERT_EQ(reports_.size(), 1u) << "the reader reports the miss itself";
  RunScript(harmless);
  EXPECT_EQ(reports_.size(), 1u) << "no interpreter takes over the earlier miss";
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 3);

  reports_.clear();
  RunScript(missing);
  ASSERT_EQ(reports_.size(), 2u) << "the reader's report, then the interpreter's";
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // interpreter's report begins with the prefix.
  EXPECT_EQ(reports_[1][0].rfind(missPrefix, 0), 0u) << reports_[1][0];
  reports_.clear();
  RunScript(harmless);
  EXPECT_TRUE(reports_.empty()) << "the interpreter's own miss was cleared once reported";

  // A miss followed by a message that must wait for the open window is
  // reported before the wait, not left for whichever interpreter runs next.
  EventScript missThenMessage = missing;
  missThenMessage.Command(CMD_MESSAGE, {}, {"later"});
  // A text already on show makes the new message command wait, so the single step taken by
  // RunScript ends with the script unfinished.
  g_runState.messageText = "a message still shown";
  RunScript(missThenMessage);
  // The window text is cleared before the checks, because a failing ASSERT leaves the test at
  // once.
  g_runState.messageText.clear();
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[1][0].rfind(missPrefix, 0), 0u) << reports_[1][0];
}

// One faulty command with the reports it must give. `code` picks the builder; the CSV and entries
// commands take no item, so `item` counts for cell commands only.
struct ReportCase {
  const char* name;
  int32_t type, data, item;
  DatabaseFlags flags;
  // For a cell command this is a variable's address; for the CSV command it is a count, and for a
  // copy the entry to copy from.
  int32_t operand;
  // Order and number matter as well as the texts. "LOC" stands for the command's location, which
  // is known only once the script has run.
  std::vector<Report> reports;
  DatabaseNames names = {};
  int32_t code = CMD_DATABASE;
};

TEST_F(DatabaseTest, EveryFaultIsReportedWithItsThreeTexts) {
  // Some reports quote the cell's address, built as base + type * 1,000,000 + data * 100 + item:
  // 1,004,000,001 for the number and 1,004,000,000 for the text.
  const int32_t numberCell = UserCell(HEROES, 0, 1), textCell = UserCell(HEROES, 0, 0);
  const std::string outside = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
  // A data number of -1 is a count when read but a fault when written, so the combined case 5 has
  // to be a write. One command can give several reports, type first, then data, then item. A
  // negative type or item also has different texts for reading and writing.
  const std::vector<ReportCase> cases = {
      {"1 negative data", HEROES, -4, 1, {DB_USER, READ}, NORMAL + 1,
       {{"DB操作：データ番号がマイナスです！ => データ -4", "LOC", ""}}},
      {"2 type name", 0, 0, 0, {DB_USER, READ, 0, 0, true}, NORMAL + 1,
       {{"【DB操作】 以下のタイプ名は存在しません", "Villains", "LOC"}}, {"Villains", "", ""}},
      {"3 data name", HEROES, 0, 0, {DB_USER, READ, 0, 0, false, true}, NORMAL + 1,
       {{"【DB操作】 タイプ4  には以下のデータ名は存在しません", "Zed", "LOC"}}, {"", "Zed", ""}},
      {"4 item name", HEROES, 1, 0, {DB_USER, READ, 0, 0, false, false, true}, NORMAL + 1,
       {{"【DB操作】 タイプ4 データ1 には以下の項目名は存在しません", "Luck", "LOC"}}, {"", "", "Luck"}},
      {"5, 1 and 6 on a write, type first", -1, -2 + 1, -5, {DB_USER, WRITE}, NORMAL + 1,
       {{"DB操作：タイプ番号がマイナスです！", "-1", "LOC"},
        {"DB操作：データ番号がマイナスです！ => データ -1", "LOC", ""},
        {"DB操作：内容番号がマイナスです！", "-5", "LOC"}}},
      {"7 and 8 on a read", -1, 0, -5, {DB_USER, READ}, NORMAL + 1,
       {{"DB操作：タイプ番号がマイナスです！", "LOC", ""}, {"DB操作：内容番号がマイナスです！", "LOC", ""}}},
      {"9 text into a number cell", HEROES, 0, 1, {DB_USER, WRITE}, STRING + 1,
       {{"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました", "LOC", ""}}},
      {"10 number into a text cell", HEROES, 0, 0, {DB_USER, WRITE}, NORMAL + 1,
       {{"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました", "LOC", std::to_string(textCell)}}},
      {"11 indirect text into a number cell", HEROES, 0, 1, {DB_USER, WRITE, 1}, NORMAL + 9,
       {{"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました", "代入先 " + std::to_string(numberCell), "LOC"}}},
      {"12 indirect number into a text cell", HEROES, 0, 0, {DB_USER, WRITE, 1}, NORMAL + 8,
       {{"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました", "LOC", ""}}},
      {"13 mode 2 into a number cell", HEROES, 0, 1, {DB_USER, WRITE, 2}, 0,
       {{"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました", "LOC", ""}}},
      {"14 a type number into a text", HEROES, -3, -3, {DB_USER, READ, 0, 0, true}, STRING + 1,
       {{"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました", "LOC", ""}}, {"Heroes", "", ""}},
      {"15 a type name into a number", HEROES, -3, -3, {DB_USER, READ}, NORMAL + 1,
       {{"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を2000001に)", "LOC", ""}}},
      {"16 a data name into a number", HEROES, 0, -3, {DB_USER, READ}, NORMAL + 1,
       {{"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を2000001に)", "LOC", ""}}},
      {"17 an item name into a number", HEROES, -3, 0, {DB_USER, READ}, NORMAL + 1,
       {{"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を2000001に)", "LOC", ""}}},
      {"18 a text cell into a number", HEROES, 0, 0, {DB_USER, READ}, NORMAL + 1,
       {{"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (" + std::to_string(textCell) + "を2000001に)",
         "LOC", ""}}},
      {"19 a number cell into a text", HEROES, 0, 1, {DB_USER, READ}, STRING + 1,
       {{"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました",
         "代入先 3000001 代入元 " + std::to_string(numberCell), "LOC"}}},
      {"20 count of a missing type", 9, -1, 0, {DB_USER, READ}, NORMAL + 1,
       {{"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ", "ユーザDB タイプ9", "LOC"}}},
      {"20 count of a negative type", -1, -1, 0, {DB_VARIABLE, READ}, NORMAL + 1,
       {{"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ", "可変DB タイプ-1", "LOC"}}},
      {"21 csv database 3", PROGRESS, 0, 0, {3, 1}, 5,
       {{"DB操作：CSV読み書き　データベース指定がおかしいです", "LOC", ""}}, {}, CMD_DATABASE_CSV},
      {"23 entries of the user database", PROGRESS, 0, 0, {DB_SYSTEM, 0}, 5,
       {{"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません", "LOC", ""}}, {}, CMD_DATABASE_INSERT},
      {"24 copy to data 10,000", PROGRESS, 10'000, 0, {DB_VARIABLE, 2}, 3,
       {{"DB操作：データをコピーできません　タイプ1 データ10000 コピー元3", "LOC", ""}}, {}, CMD_DATABASE_INSERT},
      {"a type beyond 99", 100, 0, 0, {DB_USER, READ}, NORMAL + 1,
       {{"DB操作：タイプ・データ・内容番号が範囲外です！", "タイプ100 データ0 内容0", "LOC"}}},
      {"a data beyond 9,999", HEROES, 10'000, 0, {DB_USER, READ}, NORMAL + 1,
       {{"DB操作：タイプ・データ・内容番号が範囲外です！", "タイプ4 データ10000 内容0", "LOC"}}},
      {"an item beyond 99", HEROES, 0, 100, {DB_USER, READ}, NORMAL + 1,
       {{"DB操作：タイプ・データ・内容番号が範囲外です！", "タイプ4 データ0 内容100", "LOC"}}},
  };
  // These two serve the indirect cases: NORMAL + 9 leads to a text variable and NORMAL + 8 to a
  // number variable, each the wrong sort for its cell.
  g_variables.SetNumber(NORMAL + 9, STRING + 1);
  g_variables.SetNumber(NORMAL + 8, NORMAL + 1);
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    // Both variables get known values before each case, so a faulty read that still stored
    // something would be seen in that very case.
    g_variables.SetNumber(NORMAL + 1, 5);
    g_variables.SetString(STRING + 1, nullptr, "text");
    EventScript script;
    if (c.code == CMD_DATABASE)
      DatabaseCell(script, c.type, c.data, c.item, c.flags, c.operand, "x", c.names);
    else if (c.code == CMD_DATABASE_CSV)
      DatabaseCsv(script, c.type, c.data, c.flags, c.operand, "out.csv", c.names);
    else
      DatabaseEntries(script, c.type, c.data, c.flags, c.operand, c.names);
    RunScript(script);
    // WithLocation must come after the run, since it fills in the place of the command that ran
    // last.
    EXPECT_EQ(reports_, WithLocation(c.reports));
    EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 5) << "nothing written";
    EXPECT_EQ(g_variables.GetString(STRING + 1), "text");
  }
  // The cells that the faulty writes aimed at still hold what the fixture gave them, checked once
  // for the whole table.
  EXPECT_EQ(g_userDb.GetInt(HEROES, 0, 1), 0);
  EXPECT_EQ(g_userDb.GetString(HEROES, 0, 0), "");
}

TEST_F(DatabaseTest, ADatabaseNumberAboveTwoDoesNothing) {
  g_variables.SetNumber(NORMAL + 1, 5);
  // The cell command passes over database 3 in silence, whereas the CSV command reports it in case
  // 21 above. A read that did take place in the user database would put 0 in place of the 5.
  RunOne(HEROES, 0, 1, {3, READ}, NORMAL + 1);
  RunOne(HEROES, 0, 1, {3, WRITE}, NORMAL + 1);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 5);
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace interpreter_testing
