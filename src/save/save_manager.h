#pragma once
// The save manager (g_saveManager) and the pending save writes. Until the
// save subsystem is built nothing is pending and nothing is written.
class Vizu_SaveManager {
 public:
  bool HasPendingWrites() const { return false; }
};

extern Vizu_SaveManager g_saveManager;

// Writes every save file marked as pending, then empties the marks.
void FlushPendingSaves();
// Replaces g_saveManager by a fresh one, as the restart point does.
void ResetSaveManager();
