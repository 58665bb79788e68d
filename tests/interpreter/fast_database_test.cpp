// The fast forms of the database command against a table of expected
// results (the general command comes with the database commands): writes
// and reads, the assignment kinds with wrap-around, zero divisors and the
// 64-bit quotient, growth of the variable database, defaults past the end,
// and the negative data number's report.
#include "data/database.h"
#include "data/database_links.h"
#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

constexpr int32_t TYPE = 1;
constexpr int32_t MAP_VARIABLE = 0, MAP_USER = 2;  // the command's database numbering
constexpr int32_t WRITE = 0, READ = 1;

struct FastDbCase {
  const char* name;
  int32_t database;   // command numbering: 0 variable, 1 system, 2 user
  int32_t direction;  // 0 write, 1 read
  int32_t assign;
  int32_t data;       // literal, or V(3) holding `dataValue`
  int32_t dataValue;
  int32_t cellBefore, variableBefore;
  int32_t cellAfter, variableAfter;  // the cell read back at `data` (0 when past the end)
};

class FastDatabaseTest : public PreparedTest {
 protected:
  void SetUp() override {
    PreparedTest::SetUp();
    for (Vizu_Database* database : {&g_variableDb, &g_userDb}) {
      database->types.resize(2);
      database->typeDefs.resize(2);
      DbTypeData& type = database->types[TYPE];
      type.itemIds = {2000, 1000};
      type.entries.assign(3, DbDataEntry());
      for (DbDataEntry& entry : type.entries) entry.intValues = {0};
      database->typeDefs[TYPE].itemNames = {"name", "level"};
      database->typeDefs[TYPE].itemDefaults = {0, 7};
    }
  }
};

TEST_F(FastDatabaseTest, TheFastFormsGiveTheTableResults) {
  const std::vector<FastDbCase> cases = {
      {"write =", MAP_VARIABLE, WRITE, ASSIGN_SET, 1, 0, 3, 9, 9, 9},
      {"write += wraps", MAP_USER, WRITE, ASSIGN_ADD, 1, 0, 2'000'000'000, 200'000'000, -2'094'967'296, 200'000'000},
      {"write /= 0 keeps", MAP_USER, WRITE, ASSIGN_DIV, 2, 0, 9, 0, 9, 0},
      {"write %= 0 gives 1", MAP_USER, WRITE, ASSIGN_MOD, 2, 0, 9, 0, 1, 0},
      {"write minimum /= -1 wraps", MAP_USER, WRITE, ASSIGN_DIV, 2, 0, INT32_MIN, -1, INT32_MIN, -1},
      {"write minimum %= -1", MAP_USER, WRITE, ASSIGN_MOD, 2, 0, INT32_MIN, -1, 0, -1},
      {"write at least", MAP_USER, WRITE, ASSIGN_LOWER_BOUND, 0, 0, 4, 9, 9, 9},
      {"write kind 8 nothing", MAP_USER, WRITE, 8, 0, 0, 4, 9, 4, 9},
      {"write grows the variable database", MAP_VARIABLE, WRITE, ASSIGN_SET, 5, 0, 0, 12, 12, 12},
      {"write by a data variable", MAP_USER, WRITE, ASSIGN_SUB, V(3), 2, 10, 4, 6, 4},
      {"read =", MAP_USER, READ, ASSIGN_SET, 1, 0, 33, 0, 33, 33},
      {"read +=", MAP_VARIABLE, READ, ASSIGN_ADD, 1, 0, 33, 2, 33, 35},
      {"read past the end gives the default", MAP_VARIABLE, READ, ASSIGN_SET, 10, 0, 0, 0, 0, 7},
      {"read %= 0 gives 1", MAP_USER, READ, ASSIGN_MOD, 0, 0, 0, 9, 0, 1},
  };
  for (const FastDbCase& c : cases) {
    SetUp();
    reports_.clear();
    Vizu_Database& database = c.database == MAP_USER ? g_userDb : g_variableDb;
    const int32_t cellData = c.data == V(3) ? c.dataValue : c.data;
    if (cellData < 3) database.types[TYPE].entries[static_cast<size_t>(cellData)].intValues[0] = c.cellBefore;
    g_variables.SetNumber(V(3), c.dataValue);
    g_variables.SetNumber(V(1), c.variableBefore);
    EventScript script;
    const int32_t flags = (c.assign << 4) | (c.database << 8) | (c.direction << 12);
    script.Command(CMD_DATABASE, {TYPE, c.data, 1, flags, V(1)});
    Prepare(script.Build());
    ASSERT_EQ(Line(0).substr(0, 11), "code 25010" + std::to_string(c.direction)) << c.name << ": " << Line(0);
    RunCommon();
    const int32_t count = database.GetDataCount(TYPE);
    EXPECT_EQ(cellData < count ? database.types[TYPE].entries[static_cast<size_t>(cellData)].intValues[0] : 0,
              c.cellAfter)
        << c.name;
    EXPECT_EQ(g_variables.GetNumber(V(1)), c.variableAfter) << c.name;
    EXPECT_TRUE(reports_.empty()) << c.name;
  }
}

TEST_F(FastDatabaseTest, ANegativeDataNumberIsReportedAndNothingChanges) {
  g_variables.SetNumber(V(3), -1);
  g_variables.SetNumber(V(1), 5);
  EventScript script;
  script.Command(CMD_DATABASE, {TYPE, V(3), 1, (MAP_USER << 8) | (READ << 12), V(1)});
  Prepare(script.Build());
  RunCommon();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "DB操作：データ番号がマイナスです！ => データ -1");
  EXPECT_EQ(g_variables.GetNumber(V(1)), 5);
}

TEST_F(FastDatabaseTest, NamesAreResolvedAndATextItemOrANameLeftToResolveStaysGeneral) {
  g_dbTypeNameMaps[MAP_USER]["Hero"] = TYPE;
  g_dbItemNameMaps[MAP_USER].resize(2);
  g_dbItemNameMaps[MAP_USER][TYPE]["level"] = 1;
  EventScript script;
  script.Command(CMD_DATABASE, {0, 1, 0, (MAP_USER << 8) | (1 << 16) | (1 << 18), V(1)}, {"", "Hero", "", "level"});
  script.Command(CMD_DATABASE, {TYPE, 1, 0, MAP_USER << 8, V(1)});
  script.Command(CMD_DATABASE, {0, 1, 1, (MAP_USER << 8) | (1 << 16), V(1)}, {"", "Nobody", "", ""});
  Prepare(script.Build());
  EXPECT_EQ(Line(0).substr(0, 11), "code 250100") << Line(0);
  EXPECT_EQ(g_commonEvents[PREPARED_COMMON].commands[0].arguments[1], TYPE);
  EXPECT_EQ(Line(1), "code 250 CMD_DATABASE") << "item 0 holds text";
  EXPECT_EQ(Line(2), "code 250 CMD_DATABASE") << "the type name is unknown";
  g_dbTypeNameMaps[MAP_USER].clear();
  g_dbItemNameMaps[MAP_USER].clear();
}

// The variable database's data names move while the game runs (entries
// inserted or removed, data renamed): a command that names such data finds
// it by its name each time it runs, not by the number it had when prepared.
TEST_F(FastDatabaseTest, AVariableDatabaseDataNameIsLookedUpAtEachRun) {
  g_dbDataNameMaps[MAP_VARIABLE].resize(2);
  g_dbDataNameMaps[MAP_VARIABLE][TYPE]["second"] = 1;
  for (int32_t data : {1, 2}) g_variableDb.types[TYPE].entries[static_cast<size_t>(data)].intValues = {11 * data};
  EventScript script;
  script.Command(CMD_DATABASE, {TYPE, 0, 1, (MAP_VARIABLE << 8) | (READ << 12) | (1 << 17), V(1)}, {"", "", "second", ""});
  Prepare(script.Build());
  RunCommon();
  EXPECT_EQ(g_variables.GetNumber(V(1)), 11);
  g_dbDataNameMaps[MAP_VARIABLE][TYPE]["second"] = 2;
  RunCommon();
  EXPECT_EQ(g_variables.GetNumber(V(1)), 22) << "the name's data as it runs";
  g_dbDataNameMaps[MAP_VARIABLE].clear();
}

}  // namespace
}  // namespace interpreter_testing

namespace interpreter_testing {
namespace {

// One list of database commands: the general command and the prepared one
// leave the same store and the same cells, run once and run again after
// the first run grew the variable database's type. (A remainder by 0 is
// where they part: 0 in the general command, 1 in the fast forms.)
class DatabaseEquivalenceTest : public FastDatabaseTest {
 protected:
  static std::vector<EventCommand> List() {
    EventScript script;
    const auto cell = [&](int32_t database, int32_t direction, int32_t assign, int32_t data, int32_t variable) {
      script.Command(CMD_DATABASE, {TYPE, data, 1, assign << 4 | database << 8 | direction << 12, variable});
    };
    cell(MAP_USER, WRITE, ASSIGN_ADD, 1, V(1));
    cell(MAP_VARIABLE, WRITE, ASSIGN_MOD, 2, V(2));
    cell(MAP_USER, WRITE, ASSIGN_DIV, V(3), V(4));
    cell(MAP_VARIABLE, READ, ASSIGN_SET, 5, V(5));
    cell(MAP_VARIABLE, WRITE, ASSIGN_SET, V(6), V(6));
    cell(MAP_USER, READ, ASSIGN_MUL, 0, V(7));
    cell(MAP_USER, READ, ASSIGN_MOD, 2, V(8));
    cell(MAP_VARIABLE, READ, ASSIGN_SUB, V(6), V(9));
    return script.Build();
  }
  void Seed() {
    FastDatabaseTest::SetUp();
    g_userDb.SetInt(TYPE, 0, 1, 3);
    g_userDb.SetInt(TYPE, 1, 1, INT32_MAX);
    g_userDb.SetInt(TYPE, 2, 1, 9);
    g_variableDb.SetInt(TYPE, 2, 1, 17);
    SetValues({{V(1), 5}, {V(2), 5}, {V(3), 2}, {V(4), -1}, {V(5), 1}, {V(6), 6}, {V(7), 4}, {V(8), 0}, {V(9), 100}});
    g_userDb.SetInt(TYPE, 2, 1, INT32_MIN);
  }
  static std::vector<int32_t> State() {
    std::vector<int32_t> state;
    for (int32_t n = 0; n < 10; ++n) state.push_back(g_variables.GetNumber(V(n)));
    for (Vizu_Database* database : {&g_userDb, &g_variableDb}) {
      state.push_back(database->GetDataCount(TYPE));
      for (const DbDataEntry& entry : database->types[TYPE].entries)
        state.insert(state.end(), entry.intValues.begin(), entry.intValues.end());
    }
    return state;
  }
  std::vector<int32_t> RunGeneralTimes(int times) {
    Seed();
    for (int i = 0; i < times; ++i) RunGeneral(List());
    return State();
  }
  std::vector<int32_t> RunPreparedTimes(int times) {
    Seed();
    Prepare(List());
    for (int i = 0; i < times; ++i) RunCommon();
    return State();
  }
};

TEST_F(DatabaseEquivalenceTest, PreparedAndGeneralLeaveTheSameStoreAndCells) {
  const std::vector<int32_t> general = RunGeneralTimes(1);
  const std::vector<int32_t> prepared = RunPreparedTimes(1);
  EXPECT_EQ(prepared, general);
  EXPECT_EQ(RunPreparedTimes(2), RunGeneralTimes(2)) << "after the type grew";
  EXPECT_EQ(g_variableDb.GetInt(TYPE, 2, 1), 2) << "17 % 5, twice";
  EXPECT_GE(g_variableDb.GetDataCount(TYPE), 7);
}

}  // namespace
}  // namespace interpreter_testing
