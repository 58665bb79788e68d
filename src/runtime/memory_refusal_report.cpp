#include "runtime/memory_refusal_report.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "catalogue/message_catalog.h"
#include "platform/files/folder_handle.h"
#include "platform/files/held_game_folder.h"
#include "platform/system/program_lines.h"
#include "runtime/error_log.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"
#include "runtime/program_message.h"

namespace {

struct PreparedWords {
  std::string errorOutput;  // the line on the error output
  std::string logged;       // the report in the error log, with its closing dashes
  std::string end;          // the line of an end for want of memory
  std::optional<platform::FolderHandle> gameFolder;
};

constexpr std::string_view kEndText =
    "【メモリ不足】ゲームの実行に必要なメモリを確保できなかったため、ゲームを終了しました。他のプログラムを終了するか、使えるメモリの上限を上げてから起動し直してください";

PreparedWords& Prepared() {
  static PreparedWords words;
  return words;
}

}  // namespace

void PrepareMemoryRefusalReports() {
  PreparedWords& words = Prepared();
  const std::string text = GetCatalogText(
      "【メモリ不足】処理に必要なメモリを確保できなかったため、その処理を中止しました（詳しく報告するためのメモリも確保できませんでした）");
  words.errorOutput = platform::ProgramLines(text);
  words.end = platform::ProgramLines(GetCatalogText(kEndText));
  words.logged = ToCrLfLineEnds(text) + "\r\n" + std::string(ERROR_LOG_SEPARATOR) + "\r\n";
  // The game folder held for the run, under a descriptor of the words' own;
  // where none is held, the folder opened by its path now.
  const std::string folder = GameFolder();
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  if (const platform::FolderHandle* held = platform::HeldFolderAt(path)) {
    platform::FolderHandle own(platform::OwnedDescriptor(platform::DuplicateFolder(*held)));
    words.gameFolder.reset();
    if (own.valid()) words.gameFolder = std::move(own);
  } else {
    words.gameFolder = platform::FolderHandle::Open(path);
  }
  platform::HoldMemoryReserve();
}

void WritePreparedMemoryRefusal() {
  const PreparedWords& words = Prepared();
  if (words.errorOutput.empty()) return;
  (void)WriteAllToFile(STDERR_FILENO, words.errorOutput);
  if (words.gameFolder) AppendToOwnErrorLog(words.gameFolder->fd(), words.logged);
}

void PrintMemoryEnd() {
  platform::LetGoMemoryReserve();
  if (platform::RanWithinMemory([] { PrintProgramMessage(GetCatalogText(kEndText)); })) return;
  (void)WriteAllToFile(STDERR_FILENO, Prepared().end);
}
