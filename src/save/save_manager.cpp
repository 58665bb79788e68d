/*
 * Holds the one global save manager and builds the two strings a save is known by: the path its
 * file is written to and the lowered key its snapshot is filed under.
 */
#include "save/save_manager.h"

#include <cstdio>
#include <utility>

#include "runtime/game_folders.h"

Vizu_SaveManager g_saveManager;

Vizu_SaveManager& Vizu_SaveManager::operator=(Vizu_SaveManager&& other) noexcept {
  if (this == &other) return *this;
  snapshots = std::exchange(other.snapshots, {});
  loadedMarks = std::exchange(other.loadedMarks, {});
  missingMarks = std::exchange(other.missingMarks, {});
  lastLoadedPath = std::exchange(other.lastLoadedPath, {});
  pendingWrites = std::exchange(other.pendingWrites, {});
  return *this;
}

bool Vizu_SaveManager::HasPendingWrites() const {
  // A written path can stay in the map with mark 0, so a map that isn't empty proves nothing.
  for (const auto& [path, mark] : pendingWrites)
    if (mark == 1) return true;
  return false;
}

void Vizu_SaveManager::ClearCache() {
  snapshots.clear();
  loadedMarks.clear();
  missingMarks.clear();
}

std::string Vizu_SaveManager::MakeSavePath(int32_t slot, const std::string& text) {
  if (slot == 0) return g_vizuFolder + text;
  char digits[16];
  // Slot 3 gives "03", -3 gives "-03" and 123 stays "123"; the longest, -2147483648, needs 12 of
  // the 16 bytes.
  std::snprintf(digits, sizeof digits, "%.2i", static_cast<int>(slot));
  return g_vizuFolder + text + digits + ".sav";
}

std::string Vizu_SaveManager::MakeSaveKey(const std::string& path) {
  std::string key = path;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

void ResetSaveManager() {
  Vizu_SaveManager fresh;
  g_saveManager = std::move(fresh);
}
