// save_kill_helper GAME_FOLDER: saves two large states, A and B, to slot 1
// of the game in GAME_FOLDER, in turn, until it is killed. In state A every
// normal variable holds 1, in state B 2, so a reader can tell a whole save
// of either from a mixed one. The game folder must hold the variable
// database's files.
#include <cstdio>
#include <string>

#include "data/basic_settings.h"
#include "data/database.h"
#include "data/database_files.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_saves.h"
#include "runtime/game_folders.h"
#include "save/save_manager.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: save_kill_helper GAME_FOLDER\n");
    return 2;
  }
  g_vizuFolder = std::string(argv[1]) + "/";
  g_dataFolder = g_vizuFolder + "Data/";
  g_vizuSettings.textSettings.assign(DEFAULT_TEXT_SETTING_COUNT, "");
  g_vizuSettings.textSettings[TEXT_TITLE] = "Meadow";
  if (g_variableDb.Load(VARIABLE_DB_NAME) != 1) return 3;
  g_variableDbFileVersion = g_dbVersion;
  RecordVariableDbInitialLayout();
  g_systemDb.types.resize(24);
  g_systemDb.types[14].entries.resize(400000);
  ResetVariables();
  SaveSectionCalls calls;
  AddVariableStoreSaveCalls(calls);
  InstallSaveSectionCalls(std::move(calls));
  for (int32_t state = 1;; state = 3 - state) {
    for (int32_t& value : g_variables.variableSets[0]) value = state;
    if (!SaveVizuToSlot(1, "Save/SaveData")) return 4;
  }
}
