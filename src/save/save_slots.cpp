// Saving the running game to a slot, and reading and writing single
// variables inside save files through the snapshot cache.
#include <string>

#include "catalogue/message_catalog.h"
#include "data/data_host.h"
#include "runtime/error_reporter.h"
#include "runtime/input_replay.h"
#include "save/save_files.h"
#include "save/save_manager.h"
#include "state/startup_globals.h"

namespace {

// Both ends belong to the range: 1199999 is still a map self ID, 1200000 is not. The number calls
// below refuse both ranges, the string calls only the second.
constexpr int32_t MAP_SELF_FIRST = 1100000, MAP_SELF_LAST = 1199999;
constexpr int32_t COMMON_SELF_FIRST = 1600000, COMMON_SELF_LAST = 1699999;

bool IsMapSelfId(int32_t id) { return id >= MAP_SELF_FIRST && id <= MAP_SELF_LAST; }
bool IsCommonSelfId(int32_t id) { return id >= COMMON_SELF_FIRST && id <= COMMON_SELF_LAST; }

// A slot-0 name that would leave the game folder.
bool LeavesGameFolder(const std::string& text) {
  // The test is on the raw text, so a name such as "a..b" is refused too, although it climbs to no
  // folder.
  return text.find(':') != std::string::npos || text.find("..") != std::string::npos;
}

// The snapshot of the save of `slot` for a variable write: loaded when it
// can be, else fresh, and the file made ready for the frame-end write.
Vizu_SaveSnapshot& SnapshotForWrite(int32_t slot, const std::string& text, const std::string& path) {
  Vizu_SaveManager& manager = g_saveManager;
  const std::string key = Vizu_SaveManager::MakeSaveKey(path);
  // Read before the load below, which may change the mark.
  const bool loadedBefore = manager.loadedMarks[key] == 1;
  const bool loaded = manager.LoadSaveFile(slot, false, false, text);
  Vizu_SaveSnapshot& snapshot = manager.snapshots[key];
  // Without a loaded mark, whatever the cache holds under this key is replaced, so leftovers of an
  // earlier state do not reach the file.
  if (manager.loadedMarks[key] != 1) snapshot = Vizu_SaveSnapshot();
  // Skipped only when the save was marked loaded beforehand and this load succeeded as well. A
  // failure is reported, but the snapshot is still returned and the variable still changes in
  // memory.
  if ((!loadedBefore || !loaded) && !PrepareSaveFile(path))
    ReportError(false, GetCatalogText("エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
                path, TheDataHost().BuildErrorLocation());
  return snapshot;
}

// Call this after changing the snapshot. Pending writes are keyed by path, the other two marks by
// save key. The loaded mark makes the next write to this save build on this snapshot instead of
// starting from a fresh one.
void MarkWritten(const std::string& path) {
  Vizu_SaveManager& manager = g_saveManager;
  const std::string key = Vizu_SaveManager::MakeSaveKey(path);
  manager.pendingWrites[path] = 1;
  manager.missingMarks[key] = 0;
  manager.loadedMarks[key] = 1;
}

}  // namespace

bool SaveVizuToSlot(int32_t slot, const std::string& text) {
  // While a replay plays, the call reports success and leaves the cache, the file and the last
  // slot untouched.
  if (g_replayPlaying) return true;
  if (slot == 0 && LeavesGameFolder(text)) {
    if (g_testPlay)
      ReportError(true,
                  GetCatalogText("[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
                  GetCatalogText("ゲームフォルダ外部にはファイル出力できません。"), TheDataHost().BuildErrorLocation());
    return false;
  }
  Vizu_SaveManager& manager = g_saveManager;
  const std::string path = Vizu_SaveManager::MakeSavePath(slot, text);
  manager.snapshots[Vizu_SaveManager::MakeSaveKey(path)].CaptureLiveState();
  // Set after the capture, so the snapshot's system copy holds the value from before this save. It
  // is also set before the write, whose result does not matter here.
  g_system.lastSaveSlot = slot;
  return manager.WriteSaveFile(path, SAVE_WRITE_COMMAND);
}

int32_t Vizu_SaveManager::ReadSaveNumber(int32_t slot, int32_t id, const std::string& text) {
  if (slot < 0 || IsMapSelfId(id) || IsCommonSelfId(id)) return 0;
  // A failed load gives 0, which the caller cannot tell from a stored 0.
  if (!LoadSaveFile(slot, false, false, text)) return 0;
  Vizu_SaveSnapshot& snapshot = snapshots[MakeSaveKey(MakeSavePath(slot, text))];
  return snapshot.GetNumber(id);
}

std::string Vizu_SaveManager::ReadSaveString(int32_t slot, int32_t id, const std::string& text) {
  // A negative slot returns this message as the value itself, while a refused ID or a failed load
  // gives an empty string.
  if (slot < 0) return GetCatalogText("ERROR -1番目以下のデータを読みに行っています");
  if (IsCommonSelfId(id)) return {};
  if (!LoadSaveFile(slot, false, false, text)) return {};
  Vizu_SaveSnapshot& snapshot = snapshots[MakeSaveKey(MakeSavePath(slot, text))];
  return snapshot.GetString(id);
}

void WriteSaveNumber(int32_t slot, int32_t id, int32_t value, const std::string& text) {
  if (slot < 0 || IsMapSelfId(id) || IsCommonSelfId(id)) return;
  const std::string path = Vizu_SaveManager::MakeSavePath(slot, text);
  // Unlike the reads, a write does not stop at a save that cannot be loaded; it goes on with a
  // fresh snapshot.
  Vizu_SaveSnapshot& snapshot = SnapshotForWrite(slot, text, path);
  snapshot.SetNumber(id, value);
  MarkWritten(path);
}

void WriteSaveString(int32_t slot, int32_t id, const std::string& value, const std::string& text) {
  if (slot < 0 || IsCommonSelfId(id)) return;
  const std::string path = Vizu_SaveManager::MakeSavePath(slot, text);
  Vizu_SaveSnapshot& snapshot = SnapshotForWrite(slot, text, path);
  snapshot.SetString(id, value);
  MarkWritten(path);
}
