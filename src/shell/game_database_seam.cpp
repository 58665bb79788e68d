/*
 * Answers the shell's database calls from the global system and variable databases and the free
 * loading functions. The two full loads also record whether the variable database loaded cleanly,
 * the one piece of state the object has. The other calls go straight through to the globals.
 */
#include "shell/game_database_seam.h"

#include <string>

#include "data/database.h"
#include "data/database_files.h"
#include "data/database_links.h"
#include "platform/system/step_stops.h"

namespace {

constexpr const char* VARIABLE_DATABASE = "BasicData/CDataBase";

class GameDatabaseSeam final : public DatabaseSeam {
 public:
  // The leading :: reaches the free function; without it the name would find this method.
  void LoadDatabases(bool keepVariableDb) override { variableDbClean_ = ::LoadDatabases(keepVariableDb); }
  void LoadDatabasesAtStart() override {
    variableDbClean_ =
        ::LoadDatabases(false, [] { return platform::StopBeforeStep(platform::StoppableWork::DataFiles); });
  }
  void LinkDatabases() override { ::LinkDatabases(); }
  void SetLinks() override { SetDatabaseLinks(); }
  void LoadVariableDatabase() override {
    // Assigning a fresh database drops the old contents and the kind with them, so the kind is set
    // again before loading.
    g_variableDb = Vizu_Database();
    g_variableDb.kind = DbKind::Variable;
    g_variableDb.Load(VARIABLE_DATABASE);
  }
  bool VariableDatabaseLoadedCleanly() override { return variableDbClean_; }
  int32_t SystemDataCount(int32_t type) override { return g_systemDb.GetDataCount(type); }
  int32_t SystemItemCount(int32_t type) override { return g_systemDb.GetItemCount(type); }
  int32_t SystemTypeCount() override { return static_cast<int32_t>(g_systemDb.types.size()); }
  int32_t SystemCell(int32_t type, int32_t data, int32_t item) override { return g_systemDb.GetInt(type, data, item); }
  std::string SystemString(int32_t type, int32_t data, int32_t item) override {
    return g_systemDb.GetString(type, data, item);
  }
  void EnterSoundEntry(int32_t type, int32_t id, const std::string& name, int32_t a, int32_t b, int32_t c) override {
    // Item 0 of the entry takes the name, items 1 to 3 the three numbers in order.
    g_systemDb.SetString(type, id, 0, name);
    g_systemDb.SetInt(type, id, 1, a);
    g_systemDb.SetInt(type, id, 2, b);
    g_systemDb.SetInt(type, id, 3, c);
  }

 private:
  // Holds the result of the last full load; LoadVariableDatabase leaves it as it was.
  bool variableDbClean_ = false;
};

}  // namespace

std::unique_ptr<DatabaseSeam> MakeGameDatabaseSeam() { return std::make_unique<GameDatabaseSeam>(); }
