#pragma once
// Small databases for the database commands' tests: the user database's
// type 4 "Heroes" (name text, level number, a "Level\d[1]" item), the
// variable database's type 1 "Progress" (two numbers and a text, five
// entries as loaded) and the system database's type 1 of 30 entries (20
// and the ten spare ones), with their name maps.
#include <string>
#include <vector>

#include "builder/event_script_strings.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/database_links.h"
#include "interpreter_fixture.h"
#include "recording_string_services.h"

namespace interpreter_testing {

inline constexpr int32_t HEROES = 4;
inline constexpr int32_t PROGRESS = 1;
inline constexpr int32_t USER_BASE = 1'000'000'000, VARIABLE_BASE = 1'100'000'000, SYSTEM_BASE = 1'300'000'000;
inline constexpr int32_t DB_VARIABLE = 0, DB_SYSTEM = 1, DB_USER = 2;

inline int32_t UserCell(int32_t type, int32_t data, int32_t item) { return USER_BASE + type * 1'000'000 + data * 100 + item; }
inline int32_t ProgressCell(int32_t data, int32_t item) { return VARIABLE_BASE + PROGRESS * 1'000'000 + data * 100 + item; }

class DatabaseTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    MakeType(g_userDb, HEROES, "Heroes", {2000, 1000, 1001, 1002, 1003}, {"Name", "Level", "HP", "MP", "Level\\d[1]"},
             {0, 1, 0, 0, 0}, 3, {"Ann", "Bob", "Cid"});
    MakeType(g_variableDb, PROGRESS, "Progress", {1000, 1001, 2000}, {"Step", "Score", "Note"}, {7, 0, 0}, 5,
             {"first", "second", "third", "fourth", "fifth"});
    MakeType(g_systemDb, 1, "Sounds", {2000}, {"File"}, {0}, 30, {});
    g_variableDbInitialCounts = {1, 5};
    LinkDatabases();
  }
  void TearDown() override {
    g_variableDbInitialCounts.clear();
    ClearDatabaseNameMaps();
    InterpreterTest::TearDown();
  }

  static void MakeType(Vizu_Database& db, int32_t type, const std::string& name, const std::vector<int32_t>& itemIds,
                       const std::vector<std::string>& itemNames, const std::vector<int32_t>& defaults, int32_t entries,
                       const std::vector<std::string>& dataNames) {
    if (db.types.size() <= static_cast<size_t>(type)) db.types.resize(static_cast<size_t>(type) + 1);
    if (db.typeDefs.size() <= static_cast<size_t>(type)) db.typeDefs.resize(static_cast<size_t>(type) + 1);
    DbTypeData& data = db.types[static_cast<size_t>(type)];
    data.itemIds = itemIds;
    data.entries.assign(static_cast<size_t>(entries), DbDataEntry());
    data.FitEntriesToItems();
    DbTypeDef& def = db.typeDefs[static_cast<size_t>(type)];
    def.typeName = name;
    def.itemNames = itemNames;
    def.itemDefaults = defaults;
    def.dataNames = dataNames;
    def.dataNames.resize(static_cast<size_t>(entries));
  }

  // Runs `script` to its end as map event 1.
  Vizu_Interpreter& RunScript(const EventScript& script) {
    Vizu_Interpreter& run = Run(script.Build(), 1);
    Step(run);
    return run;
  }
  Vizu_Interpreter& RunOne(int32_t type, int32_t data, int32_t item, const DatabaseFlags& flags, int32_t operand,
                           const std::string& text = {}, const DatabaseNames& names = {}) {
    EventScript script;
    DatabaseCell(script, type, data, item, flags, operand, text, names);
    return RunScript(script);
  }

  // The reports with "LOC" standing for the location of the command just run.
  static std::vector<Report> WithLocation(std::vector<Report> reports) {
    for (Report& report : reports)
      for (std::string& line : report)
        if (line == "LOC") line = BuildErrorLocation();
    return reports;
  }

  StringServices services_;
};

}  // namespace interpreter_testing
