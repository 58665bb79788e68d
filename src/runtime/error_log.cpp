#include "runtime/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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

// What stood at the log's name when no log could be had there (a folder, a
// file of the game's that cannot be opened for writing, a name that cannot
// be taken off): its identity and its last change, so that the same thing,
// still there, is not tried again at every report.
struct NameRefusal {
  bool set = false;
  platform::FolderId folder;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  timespec changed{};
};

// The log, held open: its lines are written through that descriptor, never
// through a name opened again, so that nothing put at the name later (a
// link to a file elsewhere, a second name of one) can receive them. Never
// destroyed: a line may come while the program's static objects go.
struct OwnLog {
  std::mutex lock;
  int fd = -1;
  platform::FolderId folder;  // the folder it stands in
  bool lossSaid = false;      // the log's loss said on the error output
  NameRefusal refused;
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

// The folder's own file: a regular file of one name, the game's own text.
bool IsFoldersOwnFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

void RememberRefusal(OwnLog& log, platform::FolderId folder, const struct stat& atName) {
  log.refused = {true, folder, atName.st_dev, atName.st_ino, atName.st_mode, atName.st_ctim};
}

// True when what stands at the name is what was refused there last, unchanged.
bool RefusedBefore(const OwnLog& log, platform::FolderId folder, const struct stat& atName) {
  const NameRefusal& refused = log.refused;
  return refused.set && refused.folder == folder && refused.device == atName.st_dev &&
         refused.inode == atName.st_ino && refused.mode == atName.st_mode &&
         refused.changed.tv_sec == atName.st_ctim.tv_sec && refused.changed.tv_nsec == atName.st_ctim.tv_nsec;
}

// Says once on the error output, asking for no memory, that the log's
// lines are lost: a folder stands at its name, or it cannot be had or
// written (a full disk). Once in the run's log: a loss that goes on is not
// said again at every report.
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

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// True when the open file's name, the one it was opened by, is still in
// its folder. An unlink of that name holds the folder's lock from before the
// file's link count drops until the name is gone; a rename of the name onto
// itself that must not replace (which changes nothing) waits for the lock,
// so any such unlink begun before this call has ended by the time the
// system tells the file's path, with " (deleted)" after a name taken off.
bool OpenedNameStands(int folderFd, int fd) {
  (void)::renameat2(folderFd, ERROR_LOG_FILE_NAME.data(), folderFd, ERROR_LOG_FILE_NAME.data(), RENAME_NOREPLACE);
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX + 16];
  const ssize_t length = ::readlink(link, path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return false;
  const std::string_view shown(path, static_cast<size_t>(length));
  return shown.ends_with(ERROR_LOG_FILE_NAME) && shown[shown.size() - ERROR_LOG_FILE_NAME.size() - 1] == '/';
}

// The folder's own file at the name, opened for appending (no link
// followed) and checked through the descriptor: -1 when it cannot be
// opened, or when what was opened is not the file looked at, or not the
// folder's own. Its one link is read while no name of it is being taken
// off: a link count read while a second name, at the log's name, is being
// unlinked already shows one, so the name opened must still stand after.
int OpenFoldersOwnFile(int folderFd, const struct stat& atName) {
  const int fd = ::openat(folderFd, ERROR_LOG_FILE_NAME.data(), kAppendFlags);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && IsFoldersOwnFile(opened) && SameFile(opened, atName) &&
      OpenedNameStands(folderFd, fd))
    return fd;
  ::close(fd);
  errno = EAGAIN;
  return -1;
}

// Holds the log at the name, as what stands there allows: the folder's own
// file (the game's text, or the log of an earlier line) is appended to as it
// is, never copied, moved or cut; nothing there gives a log created by this
// call, exclusively, beneath the folder's descriptor; a link, a second name
// of a file elsewhere, a FIFO, a socket or a device is taken off the name
// (the name only: nothing it names is opened, read or written) and the log
// made anew in its place. A folder stays, as does a file of the game's that
// cannot be opened for writing: the report is lost, said once, and the same
// thing at the name is not tried again.
ErrorLogAppend HoldLogAtName(OwnLog& log, int folderFd, platform::FolderId folder) {
  const char* name = ERROR_LOG_FILE_NAME.data();
  struct stat atName {};
  const bool taken = ::fstatat(folderFd, name, &atName, AT_SYMLINK_NOFOLLOW) == 0;
  if (taken && RefusedBefore(log, folder, atName)) return ErrorLogAppend::Failed;
  int fd = -1;
  ErrorLogAppend outcome = ErrorLogAppend::Appended;
  if (taken && IsFoldersOwnFile(atName)) {
    fd = OpenFoldersOwnFile(folderFd, atName);
  } else {
    if (taken && !S_ISDIR(atName.st_mode)) {
      ::unlinkat(folderFd, name, 0);
      outcome = ErrorLogAppend::MadeAnew;
    }
    fd = ::openat(folderFd, name, kAppendFlags | O_CREAT | O_EXCL, 0666);
  }
  if (fd < 0) {
    const int error = errno;
    if (taken && error != EAGAIN) RememberRefusal(log, folder, atName);
    errno = error;
    SayLogLost(log, folderFd);
    return ErrorLogAppend::Failed;
  }
  log.fd = fd;
  log.folder = folder;
  log.refused = {};
  return outcome;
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
  // A log gone from its name, or replaced there, is let go: whatever now
  // stands at the name is held in its place.
  if (log.fd >= 0 && (!(log.folder == folder) || !NameIsHeldLog(folderFd, log.fd))) CloseHeldLog(log);
  ErrorLogAppend outcome = ErrorLogAppend::Appended;
  if (log.fd < 0) outcome = HoldLogAtName(log, folderFd, folder);
  if (outcome == ErrorLogAppend::Failed) return outcome;
  // A line that cannot be written (a full disk) is lost, said once; the log
  // stays held, and the next line is tried on its own.
  if (!WriteAllToFile(log.fd, bytes)) {
    SayLogLost(log, folderFd);
    return ErrorLogAppend::Failed;
  }
  return outcome;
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
  log.refused = {};
  // A folder at the name stays: unlinkat without AT_REMOVEDIR removes none.
  const LogFolder folder = FolderOfLog();
  if (folder.fd() >= 0) ::unlinkat(folder.fd(), ERROR_LOG_FILE_NAME.data(), 0);
}

void LetGoErrorLog() {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  CloseHeldLog(log);
}
