// Prepared operands after their storage changed: a replaced store, grown
// common self lists, a grown, cut or replaced database type, a set that
// shrank. Each run must give the right numbers and (under ASan) touch no
// freed storage; a cell that no longer exists is read and written as the
// general path would.
#include "builder/event_script_strings.h"
#include "data/database.h"
#include "data/save_cursor.h"
#include "interpreter/database_fast_layout.h"
#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

constexpr int32_t VARIABLE_DB_TYPE = 1;
// Variable database type 1, data 2, item 0, and the same cell of the user
// database.
constexpr int32_t DB_CELL = 1'100'000'000 + VARIABLE_DB_TYPE * 1'000'000 + 2 * 100;
constexpr int32_t USER_CELL = 1'000'000'000 + VARIABLE_DB_TYPE * 1'000'000 + 2 * 100;

void GiveType(Vizu_Database& database) {
  database.types.resize(2);
  database.typeDefs.resize(2);
  DbTypeData& type = database.types[VARIABLE_DB_TYPE];
  type.itemIds = {1000, 1001};
  type.entries.assign(3, DbDataEntry());
  for (DbDataEntry& entry : type.entries) entry.intValues = {0, 0};
  database.typeDefs[VARIABLE_DB_TYPE].itemDefaults = {0, 0};
  database.typeDefs[VARIABLE_DB_TYPE].itemNames = {"a", "b"};
}

class StaleCellsTest : public PreparedTest {
 protected:
  void SetUp() override {
    PreparedTest::SetUp();
    GiveType(g_variableDb);
    GiveType(g_userDb);
  }
  // V0 = V1 + common self 2; the variable-database cell += common self 3;
  // the branch on the user-database cell copies its outcome into V2.
  void PrepareList() {
    EventScript script;
    SetVariable(script, V(0), V(1), 1'600'002, VariableFlags(ASSIGN_SET, CALC_ADD));
    SetVariable(script, DB_CELL, 1'600'003, 0, VariableFlags(ASSIGN_ADD, CALC_ADD));
    BranchNumber(script, {{USER_CELL, V(1), COMPARE_GREATER}});
    CaseOf(script, 1);
    SetVariable(script, V(2), 1, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
    ElseCase(script);
    SetVariable(script, V(2), 2, 0, VariableFlags(ASSIGN_SET, CALC_ADD));
    script.BranchEnd();
    Prepare(script.Build());
    ASSERT_EQ(Line(0).substr(0, 11), "code 210000") << PreparedText();
    ASSERT_EQ(Line(1).substr(0, 11), "code 210010") << PreparedText();
    ASSERT_EQ(Line(2).substr(0, 11), "code 111000") << PreparedText();
  ASSERT_NE(Line(1).find("variable db type 1 data 2 item 0"), std::string::npos) << Line(1);
  }
  static int32_t CommonSelf(int32_t slot) { return g_variables.GetNumber(COMMON_SELF + PREPARED_COMMON * 100 + slot); }
  void Fill(int32_t v1, int32_t self2, int32_t cell) {
    g_variables.SetNumber(V(1), v1);
    g_variables.SetNumber(COMMON_SELF + PREPARED_COMMON * 100 + 2, self2);
    g_variables.SetNumber(COMMON_SELF + PREPARED_COMMON * 100 + 3, cell);
    g_variables.SetNumber(DB_CELL, 1);
    g_variables.SetNumber(USER_CELL, cell);
  }
  void ExpectRun(int32_t v1, int32_t self2, int32_t cell, const std::string& after) {
    Fill(v1, self2, cell);
    RunCommon();
    EXPECT_EQ(g_variables.GetNumber(V(0)), v1 + self2) << after;
    EXPECT_EQ(g_variables.GetNumber(DB_CELL), 1 + cell) << after;
    EXPECT_EQ(g_variables.GetNumber(V(2)), cell > v1 ? 1 : 2) << after;
  }
};

TEST_F(StaleCellsTest, EveryKindOfReplacedStorageIsFoundAgain) {
  PrepareList();
  ExpectRun(4, 5, 6, "as prepared");
  // A save load: a fresh store assigned over the live one.
  g_variables = Vizu_Variables();
  ExpectRun(7, 1, 2, "a replaced store");
  // More common events: the common self lists grow and move.
  ResizeCommonEventVector(300);
  g_variables.GrowCommonSelfLists();
  ExpectRun(1, 2, 30, "grown common self lists");
  // The types grow by a write beyond their count and move their entries.
  g_variableDb.SetDataCount(VARIABLE_DB_TYPE, 500);
  g_userDb.SetDataCount(VARIABLE_DB_TYPE, 500);
  ExpectRun(11, 0, 9, "a grown type");
  // An entry removed in front of the bound cell moves the ones behind it:
  // the binding names the entry now at its number.
  EventScript remove;
  DatabaseEntries(remove, VARIABLE_DB_TYPE, 0, {.database = 0, .operation = 1}, 1);
  RunGeneral(remove.Build());
  ASSERT_EQ(g_variableDb.GetDataCount(VARIABLE_DB_TYPE), 499);
  ExpectRun(2, 8, 4, "entries removed");
  // A save load replaces the whole variable database.
  Vizu_Database copy = g_variableDb;
  g_variableDb = Vizu_Database();
  g_variableDb = copy;
  ExpectRun(3, 3, 3, "a replaced database");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(StaleCellsTest, AReadSaveRecordThatGrowsTheNormalVariablesIsFollowed) {
  PrepareList();
  ExpectRun(4, 5, 6, "as prepared");
  // A record of a store whose normal variables are three times as many.
  Vizu_Variables bigger;
  bigger.variableSets[0].assign(300, 0);
  bigger.variableSets[0][1] = 8;
  g_saveCursor.StartWriting(true);
  ASSERT_TRUE(bigger.WriteSave());
  g_saveCursor.StartWriting(false);
  bigger.WriteSave();
  std::vector<uint8_t> record = g_saveCursor.buffer;
  g_saveCursor.StartReading(std::move(record));
  ASSERT_TRUE(g_variables.ReadSave(false));
  ASSERT_GE(g_variables.variableSets[0].size(), 300u) << "the record grew the set";
  ExpectRun(9, 1, 4, "a read record");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(StaleCellsTest, ACellThatNoLongerExistsGoesThroughTheStore) {
  PrepareList();
  // The normal variables shrink to 1: V1 and V2 name nothing any more.
  SizeSets(24, {1, 10});
  g_variables.SetNumber(DB_CELL, 0);
  reports_.clear();
  RunCommon();
  EXPECT_FALSE(reports_.empty()) << "the store reports the missing variables as the general path does";
  // Growing them again brings the cells back.
  SizeSets(24, {100, 10});
  ExpectRun(2, 2, 5, "sets grown again");
}

TEST_F(StaleCellsTest, AFastDatabaseWriteThatGrowsTheTypeLeavesOtherBindingsRight) {
  EventScript script;
  // Variable database type 1, data 40 (beyond the count), item 0, written from V1.
  script.Command(CMD_DATABASE, {VARIABLE_DB_TYPE, 40, 0, 0, V(1)});
  SetVariable(script, DB_CELL, V(1), 1, VariableFlags(ASSIGN_ADD, CALC_ADD));
  Prepare(script.Build());
  ASSERT_EQ(Line(0).substr(0, 11), "code 250100") << PreparedText();
  ASSERT_EQ(Line(1).substr(0, 11), "code 210010") << PreparedText();
  g_variables.SetNumber(V(1), 77);
  g_variables.SetNumber(DB_CELL, 5);
  RunCommon();
  EXPECT_EQ(g_variableDb.GetInt(VARIABLE_DB_TYPE, 40, 0), 77);
  EXPECT_EQ(g_variables.GetNumber(DB_CELL), 83);
}

}  // namespace
}  // namespace interpreter_testing
