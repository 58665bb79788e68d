#include "runtime/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  bool lossSaid = false;      // the log's loss said on the error output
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

// Copies what `from` holds, from its start, to the end of `to`, through a
// buffer of its own (no memory asked for); false when a read or write fails.
bool CopyWhole(int from, int to) {
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAllToFile(to, std::string_view(buffer, static_cast<size_t>(got)))) return false;
  }
}

// What stands at the log's name before this run's log is made: a regular
// file of one name (the game's own text, written there during the run) is
// opened to be read, so that its text opens the new log; anything else (a
// link, a second name of a file elsewhere, a folder) is not read.
int OpenFoldersOwnFile(int folderFd) {
  const int fd = ::openat(folderFd, ERROR_LOG_FILE_NAME.data(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1) return fd;
  ::close(fd);
  return -1;
}

// Says once on the error output, asking for no memory, that the log's
// lines are lost: a folder stands at its name, or it cannot be made.
void SayLogLost(OwnLog& log, int folderFd) {
  if (log.lossSaid) return;
  log.lossSaid = true;
  const char* reason = ::strerror(errno);
  struct stat atName {};
  const bool folder = ::fstatat(folderFd, ERROR_LOG_FILE_NAME.data(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISDIR(atName.st_mode);
  (void)WriteAllToFile(STDERR_FILENO, "vizu: the error log Vizu_ErrorLog.txt cannot be written in the game folder (");
  (void)WriteAllToFile(STDERR_FILENO, folder ? "a folder stands at its name" : reason);
  (void)WriteAllToFile(STDERR_FILENO, "): its reports of this run are lost\n");
}

// The folder's own file at the log's name (the game may write one during
// the run) becomes the start of this run's log: its text is copied into a
// new file, made exclusively beneath the folder's descriptor under a name of
// its own, which then takes the log's name; the game's text has a name all
// along, and no link's target or second name is ever written through.
// -1 when it cannot be done (the game's file then stays as it was).
int LogFollowingFoldersFile(int folderFd, int kept) {
  static constexpr const char* kNewName = "Vizu_ErrorLog.txt.new";
  ::unlinkat(folderFd, kNewName, 0);  // a copy an ended run left
  const int fd =
      ::openat(folderFd, kNewName, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (!CopyWhole(kept, fd) || ::renameat(folderFd, kNewName, folderFd, ERROR_LOG_FILE_NAME.data()) != 0) {
    ::close(fd);
    ::unlinkat(folderFd, kNewName, 0);
    return -1;
  }
  return fd;
}

// A log that cannot have been linked: created by this call, exclusively,
// beneath the folder's descriptor, or the folder's own file's text carried
// into such a log (above). Whatever else stood at the name is taken off it
// first (a folder stays: unlinkat without AT_REMOVEDIR removes none).
ErrorLogAppend MakeLogAnew(OwnLog& log, int folderFd, platform::FolderId folder) {
  const char* name = ERROR_LOG_FILE_NAME.data();
  struct stat atName {};
  const bool taken = ::fstatat(folderFd, name, &atName, AT_SYMLINK_NOFOLLOW) == 0;
  if (const int kept = taken ? OpenFoldersOwnFile(folderFd) : -1; kept >= 0) {
    // Where its text cannot be carried on (a full disk), the game's file
    // stays as it is and this run's lines are lost, not its text.
    const int fd = LogFollowingFoldersFile(folderFd, kept);
    const int error = errno;
    ::close(kept);
    if (fd < 0) {
      errno = error;
      SayLogLost(log, folderFd);
      return ErrorLogAppend::Failed;
    }
    log.fd = fd;
    log.folder = folder;
    return ErrorLogAppend::Appended;
  }
  if (taken) ::unlinkat(folderFd, name, 0);
  const int fd =
      ::openat(folderFd, name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    SayLogLost(log, folderFd);
    return ErrorLogAppend::Failed;
  }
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
  log.lossSaid = false;
  // A folder at the name stays: unlinkat without AT_REMOVEDIR removes none.
  const LogFolder folder = FolderOfLog();
  if (folder.fd() >= 0) ::unlinkat(folder.fd(), ERROR_LOG_FILE_NAME.data(), 0);
}

void LetGoErrorLog() {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  CloseHeldLog(log);
}
