#include "data/broken_file.h"

#include <system_error>

#include "catalogue/catalog_format.h"
#include "data/program_exit.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "runtime/rename_no_replace.h"

namespace {

// Renames the file on disk that `fileName` names, found the way it was
// opened: in the game's files, in the folder held by the walk that judged
// its name.
void RenameBrokenFile(const std::string& fileName) {
  if (platform::HasKit() && platform::TheKit().HasGameFiles()) {
    const auto place = platform::TheKit().files().PlaceForWriting(fileName);
    if (place && place->Ready()) RenameWithFreeSuffixIn(place->fd(), place->name, ".broken");
    return;
  }
  std::error_code error;
  if (std::filesystem::is_regular_file(fileName, error)) RenameToBroken(fileName);
}

std::function<void(const std::string&)>& BrokenFileHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

std::optional<std::filesystem::path> RenameToBroken(const std::filesystem::path& diskPath) {
  return RenameWithFreeSuffix(diskPath, diskPath, ".broken");
}

void HandleBrokenFile(const std::string& fileName) {
  // The player hears of it first, whatever the stage of the run: a file
  // renamed without a word looks like a lost file.
  ReportErrorAtAnyStage(FormatCatalogText("ファイル %s が改竄されたか、破損している可能性があります。\n"
                                     "ファイル名を変更しました。",
                                     {fileName}));
  RenameBrokenFile(fileName);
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
