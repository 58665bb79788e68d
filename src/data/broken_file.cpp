#include "data/broken_file.h"

#include <system_error>

#include "catalogue/catalog_format.h"
#include "data/program_exit.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"

namespace {

// The file on disk that `fileName` names, found the way it was opened.
std::optional<std::filesystem::path> DiskFileOf(const std::string& fileName) {
  if (platform::HasKit() && platform::TheKit().HasGameFiles()) return platform::TheKit().files().FindOnDisk(fileName);
  std::error_code error;
  if (std::filesystem::is_regular_file(fileName, error)) return std::filesystem::path(fileName);
  return std::nullopt;
}

std::function<void(const std::string&)>& BrokenFileHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

std::optional<std::filesystem::path> RenameToBroken(const std::filesystem::path& diskPath) {
  std::filesystem::path target = diskPath;
  target += ".broken";
  std::error_code error;
  for (int tries = 1; std::filesystem::exists(target, error) || error; ++tries) {
    if (tries >= BROKEN_RENAME_TRIES) return std::nullopt;
    target += "x";
  }
  std::filesystem::rename(diskPath, target, error);
  if (error) return std::nullopt;
  return target;
}

void HandleBrokenFile(const std::string& fileName) {
  // The player hears of it first, whatever the stage of the run: a file
  // renamed without a word looks like a lost file.
  ReportErrorAtAnyStage(FormatCatalogText("ファイル %s が改竄されたか、破損している可能性があります。\n"
                                     "ファイル名を変更しました。",
                                     {fileName}));
  if (const auto disk = DiskFileOf(fileName)) RenameToBroken(*disk);
  EndProgram(1);
}

void SetBrokenFileHandler(std::function<void(const std::string&)> handler) { BrokenFileHandler() = std::move(handler); }

void OnBrokenFile(const std::string& fileName) {
  if (BrokenFileHandler()) {
    BrokenFileHandler()(fileName);
    EndProgram(1);
  }
  HandleBrokenFile(fileName);
}
