// Writing save files: one snapshot at once (the save command), or every
// file whose variables were written this frame (the frame-end flush).
#include <vector>

#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "data/data_host.h"
#include "runtime/error_reporter.h"
#include "save/save_files.h"
#include "save/save_manager.h"
#include "save/save_random.h"
#include "save/save_writer.h"

namespace {

std::string LocationOf(SaveWriteMode mode) {
  if (mode == SAVE_WRITE_FRAME_END) return GetCatalogText("セーブデータへの変数の書き込み(フレーム終了時処理)");
  return TheDataHost().BuildErrorLocation();
}

}  // namespace

bool Vizu_SaveManager::WriteSaveFile(const std::string& path, SaveWriteMode mode) {
  const std::string key = MakeSaveKey(path);
  Vizu_SaveSnapshot& snapshot = snapshots[key];
  const std::vector<uint8_t> file = BuildSaveFile(snapshot, g_vizuSettings.Text(TEXT_TITLE), SaveRandomForNextSave());
  const SaveFileWrite written = WriteSaveFileBytes(path, file);
  pendingWrites[path] = 0;
  switch (written) {
    case SaveFileWrite::Written:
      loadedMarks[key] = 1;
      missingMarks[key] = 0;
      return true;
    case SaveFileWrite::NoSpace:
      ReportError(false, GetCatalogText("セーブ処理エラー：ハードディスク容量が足りませんでした"),
                  GetCatalogText("不要なデータを削除して、ファイル容量を増やしてください"), LocationOf(mode));
      return false;
    case SaveFileWrite::CannotCreate:
      break;
  }
  ReportError(false, GetCatalogText("エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください"),
              path, LocationOf(mode));
  return false;
}

bool FlushPendingSaves() {
  Vizu_SaveManager& manager = g_saveManager;
  if (manager.pendingWrites.empty()) return true;
  // A report made by a write may flush again: the marks are taken first, so
  // every file is written once.
  std::map<std::string, int32_t> pending = std::exchange(manager.pendingWrites, {});
  for (const auto& [path, mark] : pending)
    if (mark == 1) manager.WriteSaveFile(path, SAVE_WRITE_FRAME_END);
  manager.pendingWrites.clear();
  return true;
}
