#include "runtime/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/files/folder_handle.h"
#include "platform/files/held_game_folder.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

std::string g_errorLogText;
int g_debugWindowOpen = 0;
int g_debugWindowDirty = 0;

namespace {

// The log this run made, held open: its lines are written through the
// descriptor that created it, never through a name opened again, so that
// nothing put at the name later (a link to a file elsewhere, a second name
// of one) can receive them. Never destroyed: a line may come while the
// program's static objects go.
struct OwnLog {
  std::mutex lock;
  int fd = -1;
  platform::FolderId folder;  // the folder it was made in
};

OwnLog& TheLog() {
  static auto* log = new OwnLog;
  return *log;
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

platform::FolderId IdOf(int folderFd) {
  struct stat status {};
  if (::fstat(folderFd, &status) != 0) return {};
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

// True when the log's name in the folder is still the file held (the name
// itself looked at, no link followed).
bool NameIsHeldLog(int folderFd, int logFd) {
  struct stat atName {};
  struct stat held {};
  return ::fstatat(folderFd, ERROR_LOG_FILE_NAME.data(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(logFd, &held) == 0 && SameFile(atName, held);
}

void CloseHeldLog(OwnLog& log) {
  if (log.fd >= 0) ::close(log.fd);
  log.fd = -1;
}

// A log that cannot have been linked: created by this call, exclusively,
// beneath the folder's descriptor; whatever stood at the name is taken off
// it first (a folder stays: unlinkat without AT_REMOVEDIR removes none).
ErrorLogAppend MakeLogAnew(OwnLog& log, int folderFd, platform::FolderId folder) {
  const char* name = ERROR_LOG_FILE_NAME.data();
  struct stat atName {};
  const bool taken = ::fstatat(folderFd, name, &atName, AT_SYMLINK_NOFOLLOW) == 0;
  if (taken) ::unlinkat(folderFd, name, 0);
  const int fd =
      ::openat(folderFd, name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorLogAppend::Failed;
  log.fd = fd;
  log.folder = folder;
  return taken ? ErrorLogAppend::MadeAnew : ErrorLogAppend::Appended;
}

// The game folder held for the run; else (a program that holds none) the
// game folder opened by its path for this one use.
struct LogFolder {
  const platform::FolderHandle* held = nullptr;
  std::optional<platform::FolderHandle> opened;
  int fd() const { return held ? held->fd() : opened ? opened->fd() : -1; }
};

LogFolder FolderOfLog() {
  const std::string folder = GameFolder();
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  LogFolder found;
  found.held = platform::HeldFolderAt(path);
  if (!found.held) found.opened = platform::FolderHandle::Open(path);
  return found;
}

}  // namespace

ErrorLogAppend AppendToOwnErrorLog(int folderFd, std::string_view bytes) {
  if (folderFd < 0) return ErrorLogAppend::Failed;
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  const platform::FolderId folder = IdOf(folderFd);
  // A log gone from its name, or replaced there, is let go: a new one is
  // made in its place.
  if (log.fd >= 0 && (!(log.folder == folder) || !NameIsHeldLog(folderFd, log.fd))) CloseHeldLog(log);
  ErrorLogAppend outcome = ErrorLogAppend::Appended;
  if (log.fd < 0) outcome = MakeLogAnew(log, folderFd, folder);
  if (outcome == ErrorLogAppend::Failed) return outcome;
  return WriteAllToFile(log.fd, bytes) ? outcome : ErrorLogAppend::Failed;
}

bool AppendErrorLog(std::string_view line) {
  const std::string bytes = ToCrLfLineEnds(line) + "\r\n";
  const LogFolder folder = FolderOfLog();
  return AppendToOwnErrorLog(folder.fd(), bytes) == ErrorLogAppend::Appended;
}

void RemoveErrorLog() {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  CloseHeldLog(log);
  // A folder at the name stays: unlinkat without AT_REMOVEDIR removes none.
  const LogFolder folder = FolderOfLog();
  if (folder.fd() >= 0) ::unlinkat(folder.fd(), ERROR_LOG_FILE_NAME.data(), 0);
}

void LetGoErrorLog() {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  CloseHeldLog(log);
}
