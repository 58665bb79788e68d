// Loading a save file: into its snapshot only (a peek), into the live game
// (apply), or to replay its recorded input. The file is always validated
// whole first, into a snapshot, by the pure reader; only a file that read
// cleanly reaches the live game, so a refused save leaves the running game
// as it was. Refused files are renamed, never replaced and never deleted.
#include <filesystem>
#include <optional>
#include <vector>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "data/data_host.h"
#include "data/program_exit.h"
#include "data/save_cursor.h"
#include "runtime/error_reporter.h"
#include "save/save_apply.h"
#include "save/save_files.h"
#include "save/save_manager.h"
#include "save/save_reader.h"
#include "state/run_state.h"

namespace {

constexpr const char* DAMAGED_TEXT = "セーブデータが破損しています、.brokenファイルに置き換えました";

// The name a refused file now has, for the report.
std::string RenamedName(const std::string& path, const std::string& suffix) {
  if (const auto renamed = RenameSaveFile(path, suffix)) return renamed->string();
  return path + suffix;
}

void RefuseDamaged(const std::string& path, const std::string& detail) {
  RenameSaveFile(path, ".broken");
  ReportError(true, GetCatalogText(DAMAGED_TEXT), detail, {});
}

void RefuseForeign(const std::string& path, const SaveReadResult& read) {
  const std::string renamed = RenamedName(path, ".anotherVizu");
  const std::string reason =
      read.outcome == SaveReadOutcome::AnotherGame
          ? FormatCatalogText("異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します",
                              {read.title})
          : GetCatalogText("新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n"
                           "読み込めないためセーブファイル名を変更します。");
  ReportError(true, GetCatalogText("【セーブエラー】"), reason, FormatCatalogText("ファイル 「%s」 を削除して下さい", {renamed}));
}

// An applied save must carry the variable database: without it the game
// cannot go on, and ends.
[[noreturn]] void EndForMissingVariableDb() {
  g_runState.resetInProgress = 0;
  g_runState.sceneNumber = SCENE_GAME;
  ReportError(true, GetCatalogText("マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します"),
              TheDataHost().BuildErrorLocation(), {});
  g_runState.sceneNumber = SCENE_QUIT;
  // The program's one orderly end (the shell installs it behind the exit
  // hook); the run ended on an error.
  EndProgram(EXIT_CODE_FAILED_RUN);
}

}  // namespace

bool Vizu_SaveManager::LoadSaveFile(int32_t slot, bool apply, bool replay, const std::string& text) {
  if (slot < 0) return false;
  const std::string path = MakeSavePath(slot, text);
  const std::string key = MakeSaveKey(path);
  if (!apply && !replay) {
    if (loadedMarks[key] == 1) return true;
    if (missingMarks[key] == 1) return false;
  }
  lastLoadedPath = key;
  std::optional<UnscrambledSaveFile> bytes = ReadSaveFileUnscrambled(path);
  if (!bytes) {
    missingMarks[key] = 1;
    return false;
  }
  missingMarks[key] = 0;
  // A file that changed while it was read is refused this time; it is
  // there, so the next peek reads it again.
  if (!bytes->readWhole) return false;

  // A new cache entry is filled by the read below (a peek or a replay), or
  // reset when the read fails; an applied load reads into a scratch copy.
  auto entry = snapshots.find(key);
  if (entry == snapshots.end())
    entry = snapshots.emplace(key, apply ? Vizu_SaveSnapshot() : Vizu_SaveSnapshot::AwaitingRead()).first;
  Vizu_SaveSnapshot& cached = entry->second;
  // An applied load validates into a temporary; the others fill the cache.
  std::optional<Vizu_SaveSnapshot> scratch;
  if (apply) scratch.emplace();
  Vizu_SaveSnapshot& target = apply ? *scratch : cached;
  g_runState.currentInterpreter = nullptr;
  std::vector<uint8_t> file = std::move(bytes->bytes);
  // A peek keeps the big sections as bytes until something needs them (a
  // variable read needs one value); an applied load takes the whole save
  // at once.
  const SaveReadResult read =
      ReadUnscrambledSaveFile(file, bytes->bodySum, g_vizuSettings.Text(TEXT_TITLE), target,
                              apply ? SaveReadDepth::Whole : SaveReadDepth::KeepSectionsAsBytes);

  switch (read.outcome) {
    case SaveReadOutcome::Ok:
      break;
    case SaveReadOutcome::Short:
      cached.ResetPartsKeepingReplay();
      return false;
    case SaveReadOutcome::AnotherGame:
    case SaveReadOutcome::NewerVersion:
      cached.ResetPartsKeepingReplay();
      RefuseForeign(path, read);
      return false;
    case SaveReadOutcome::BadMarker:
      cached = Vizu_SaveSnapshot();
      RefuseDamaged(path, {});
      return false;
    case SaveReadOutcome::Damaged:
    case SaveReadOutcome::CheckMismatch:
      cached = Vizu_SaveSnapshot();
      RefuseDamaged(path, key);
      return false;
  }

  if (replay) {
    loadedMarks[key] = 1;
    g_runState.sceneNumber = SCENE_RESTART;
    g_replayPlaying = 1;
    g_replayFinished = 0;
    g_replay = cached.replay;
    return true;
  }
  if (!apply) {
    loadedMarks[key] = 1;
    return true;
  }

  if (scratch->VariableDb().types.empty()) EndForMissingVariableDb();
  EmptyLiveEvents();
  // The file read cleanly into the scratch snapshot, so the owners' apply
  // readers fail only on a fault of their own; the game is half replaced then.
  // The slot and the emptied cache only follow a load that went through.
  if (!ApplySaveToLiveGame(std::move(file), read)) return false;
  g_system.lastSaveSlot = slot;
  ClearCache();
  return true;
}
