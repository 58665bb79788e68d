/*
 * Keeps one open folder and the normal path it was held by together in a single static object, so
 * both are set and emptied as one. Look-ups by path put the asked path in the same normal form
 * before comparing, and hand out a pointer into that object, whose contents change with the next
 * hold or release.
 */
#include "platform/files/held_game_folder.h"

#include <fcntl.h>

#include <optional>
#include <system_error>
#include <utility>

#include "platform/files/game_path.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct HeldFolder {
  fs::path path;
  FolderHandle handle;
};

HeldFolder& Held() {
  static HeldFolder held;
  return held;
}

fs::path NormalFolderPath(const fs::path& folder) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
  return fs::path("/") / JoinParts(PartsOfFolder(error ? folder : absolute));
}

}  // namespace

bool HoldGameFolder(const fs::path& folder) {
  LetGoGameFolder();
  std::optional<FolderHandle> opened = FolderHandle::Open(folder.empty() ? fs::path(".") : folder);
  if (!opened) return false;
  Held() = {NormalFolderPath(folder), std::move(*opened)};
  return true;
}

void LetGoGameFolder() { Held() = {}; }

const FolderHandle* HeldGameFolder() { return Held().handle.valid() ? &Held().handle : nullptr; }

const FolderHandle* HeldFolderAt(const fs::path& folder) {
  const HeldFolder& held = Held();
  if (!held.handle.valid()) return nullptr;
  return NormalFolderPath(folder) == held.path ? &held.handle : nullptr;
}

const fs::path& HeldGameFolderPath() { return Held().path; }

int DuplicateFolder(const FolderHandle& folder) {
  // The flag is set in the same step as the copy, so a process started by another thread meanwhile
  // cannot inherit it.
  return folder.valid() ? ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0) : -1;
}

}  // namespace platform
