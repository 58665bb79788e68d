#pragma once
// The save manager (g_saveManager): one snapshot per save file in memory,
// the marks that let the save operations avoid the disk, and the files that
// must be written at the end of the frame.
//
// Keys: every map but pendingWrites is keyed by the save key, the path with
// the ASCII capitals lowered, so paths differing only in ASCII case share a
// snapshot; pendingWrites holds the paths as built, which the files are
// written to. The maps are ordered byte by byte (unsigned), which is the
// order the flush writes in. Looking a key up enters it (marks 0, a fresh
// snapshot). Entries only go all together: ClearCache empties the snapshots
// and both mark maps; the flush empties pendingWrites.
//
//   event                          snapshots         loaded missing last pending
//   peek of a loaded key           used, no file     -      -       -    -
//   peek of a missing key          fails, no file    -      -       -    -
//   any other load                                                 key
//   the file cannot be opened                        -      1
//   the file opens                 parts reset       -      0
//   the file is read               holds it          1
//   damaged, other game, newer     fresh parts       -      -
//   applied load succeeds          ClearCache        empty  empty  -    -
//   a file is written                                1      0           0
//   a write fails                                    -      -           0
//   a save-variable write          written into      1      0           1
//   end of the frame                                                    written, emptied
#include <cstdint>
#include <map>
#include <string>

#include "save/save_format.h"
#include "save/save_snapshot.h"

class Vizu_SaveManager {
 public:
  Vizu_SaveManager() = default;
  // Destroys everything; writes nothing, even with writes pending.
  ~Vizu_SaveManager() = default;
  Vizu_SaveManager(const Vizu_SaveManager&) = delete;
  Vizu_SaveManager& operator=(const Vizu_SaveManager&) = delete;
  // Takes over every container of `other`, which is left empty.
  Vizu_SaveManager& operator=(Vizu_SaveManager&& other) noexcept;

  // A file is marked for the frame-end write.
  bool HasPendingWrites() const;
  // Empties the snapshots and both mark maps; lastLoadedPath and
  // pendingWrites stay.
  void ClearCache();

  // The game folder, then the text with the slot (at least two digits, a
  // minus sign below 0) and ".sav"; slot 0: the text alone.
  static std::string MakeSavePath(int32_t slot, const std::string& text);
  // The path with "A" to "Z" lowered; every other byte stays.
  static std::string MakeSaveKey(const std::string& path);

  // Writes the snapshot of `path` (a fresh one when there is none) to the
  // file `path`: a new file beside it, renamed over it once complete. True
  // when written; on failure a report (its location chosen by `mode`) and
  // the old file untouched. Either way the path's pending mark is cleared.
  bool WriteSaveFile(const std::string& path, SaveWriteMode mode);

  // Loads the save of `slot` and `text` (save_loader.cpp): into its
  // snapshot only (a peek, answered from the marks when it can be), into
  // the live game (`apply`), or for a replay of its recorded input.
  bool LoadSaveFile(int32_t slot, bool apply, bool replay, const std::string& text);

  // A variable of a save file, read without applying the save
  // (save_slots.cpp): 0 or "" when the save cannot be read.
  int32_t ReadSaveNumber(int32_t slot, int32_t id, const std::string& text);
  std::string ReadSaveString(int32_t slot, int32_t id, const std::string& text);

  std::map<std::string, Vizu_SaveSnapshot> snapshots;
  std::map<std::string, uint8_t> loadedMarks;
  std::map<std::string, uint8_t> missingMarks;
  std::string lastLoadedPath;
  std::map<std::string, int32_t> pendingWrites;
};

extern Vizu_SaveManager g_saveManager;

// Writes every save file marked as pending, in path order, then empties the
// marks. True.
bool FlushPendingSaves();
// Replaces g_saveManager by a fresh one, as the restart point does.
void ResetSaveManager();

// Saves the live game to `slot` (save_slots.cpp): true when written, or
// when a replay plays and nothing is to be done.
bool SaveVizuToSlot(int32_t slot, const std::string& text);
// Writes a variable into the save of `slot`; its file is written at the
// end of the frame.
void WriteSaveNumber(int32_t slot, int32_t id, int32_t value, const std::string& text);
void WriteSaveString(int32_t slot, int32_t id, const std::string& value, const std::string& text);
