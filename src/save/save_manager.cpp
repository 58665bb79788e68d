#include "save/save_manager.h"

#include <utility>

Vizu_SaveManager g_saveManager;

void FlushPendingSaves() {}

void ResetSaveManager() {
  Vizu_SaveManager fresh;
  g_saveManager = std::move(fresh);
}
