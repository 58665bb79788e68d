#include "data/broken_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "catalogue/catalog_format.h"
#include "data/program_exit.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "runtime/rename_no_replace.h"
#include "runtime/safe_path.h"

namespace {

// Renames the file on disk that `fileName` names, found the way it was
// opened: in the game's files, or, without them, in the game folder (held
// for the run where it is); in the folder held by the walk that judged its
// name, and only where a regular file stands at that name.
void RenameBrokenFile(const std::string& fileName) {
  const bool kitFiles = platform::HasKit() && platform::TheKit().HasGameFiles();
  const auto place = kitFiles ? platform::TheKit().files().PlaceForWriting(fileName) : PlaceConfinedGamePath(fileName);
  if (!place || !place->Ready()) return;
  if (!kitFiles) {
    struct stat status {};
    if (::fstatat(place->fd(), place->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
      return;
  }
  RenameWithFreeSuffixIn(place->fd(), place->name, ".broken");
}

std::function<void(const std::string&)>& BrokenFileHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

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
