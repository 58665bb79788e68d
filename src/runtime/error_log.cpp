#include "runtime/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/files/folder_handle.h"
#include "platform/files/held_game_folder.h"
#include "platform/files/whole_file_writer.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

std::string g_errorLogText;
int g_debugWindowOpen = 0;
int g_debugWindowDirty = 0;

namespace {

// What stands at the log's name, the name itself looked at (no link
// followed).
struct NameLook {
  bool taken = false;
  struct stat status {};
};

NameLook LookAtName(int folderFd) {
  NameLook look;
  look.taken = ::fstatat(folderFd, ERROR_LOG_FILE_NAME.data(), &look.status, AT_SYMLINK_NOFOLLOW) == 0;
  return look;
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The same thing at the name both times: nothing, or one file of one type
// and permissions.
bool SameThing(const NameLook& one, const NameLook& other) {
  if (one.taken != other.taken) return false;
  return !one.taken || (SameFile(one.status, other.status) && one.status.st_mode == other.status.st_mode);
}

// What stood at the log's name when no log could be had there (a folder, a
// file of the game's that cannot be opened for writing, a name that cannot
// be taken off), in the folder it stood in, so that the same thing, still
// there and unchanged since, is not tried again at every report.
struct NameRefusal {
  bool set = false;
  platform::FolderId folder;
  NameLook look;
};

// The bytes of a line end.
constexpr std::string_view kLineEnd = "\r\n";

// The log, held open: its lines are written through that descriptor, never
// through a name opened again, so that nothing put at the name later (a
// link to a file elsewhere, a second name of one) can receive them. Never
// destroyed: a line may come while the program's static objects go.
struct OwnLog {
  std::mutex lock;
  int fd = -1;
  platform::FolderId folder;  // the folder it stands in
  // The last bytes of kLineEnd the held log still owes: a report cut short
  // by a full disk leaves its line open, and the next report first ends it.
  size_t owedLineEnd = 0;
  bool lossSaid = false;  // the log's loss said on the error output
  NameRefusal refused;
  std::function<void()> lookHook;  // see SetErrorLogLookHook
};

OwnLog& TheLog() {
  static auto* log = new OwnLog;
  return *log;
}

platform::FolderId IdOf(int folderFd) {
  struct stat status {};
  if (::fstat(folderFd, &status) != 0) return {};
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

// True when the log's name in the folder is still the file held (the name
// itself looked at, no link followed).
bool NameIsHeldLog(int folderFd, int logFd) {
  const NameLook look = LookAtName(folderFd);
  struct stat held {};
  return look.taken && ::fstat(logFd, &held) == 0 && SameFile(look.status, held);
}

void CloseHeldLog(OwnLog& log) {
  if (log.fd >= 0) ::close(log.fd);
  log.fd = -1;
  log.owedLineEnd = 0;
}

// The folder's own file: a regular file of one name, the game's own text.
bool IsFoldersOwnFile(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_nlink == 1; }

// True when what stands at the name is what was refused there last, unchanged.
bool RefusedBefore(const OwnLog& log, platform::FolderId folder, const NameLook& look) {
  const NameRefusal& refused = log.refused;
  const timespec& then = refused.look.status.st_ctim;
  const timespec& now = look.status.st_ctim;
  return refused.set && refused.folder == folder && SameThing(refused.look, look) && then.tv_sec == now.tv_sec &&
         then.tv_nsec == now.tv_nsec;
}

// Says once on the error output, asking for no memory, that the log's
// lines are lost: a folder stands at its name, or it cannot be had or
// written (a full disk). Once in the run's log: a loss that goes on is not
// said again at every report.
void SayLogLost(OwnLog& log, int folderFd) {
  if (log.lossSaid) return;
  log.lossSaid = true;
  const char* reason = ::strerror(errno);
  const NameLook look = LookAtName(folderFd);
  const bool folder = look.taken && S_ISDIR(look.status.st_mode);
  (void)WriteAllToFile(STDERR_FILENO, "vizu: the error log Vizu_ErrorLog.txt cannot be written in the game folder (");
  (void)WriteAllToFile(STDERR_FILENO, folder ? "a folder stands at its name" : reason);
  (void)WriteAllToFile(STDERR_FILENO, "): its reports are lost until it can be\n");
}

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The name of an open descriptor in /proc, where the system shows the file's
// path.
struct DescriptorLink {
  explicit DescriptorLink(int fd) { std::snprintf(text, sizeof text, "/proc/self/fd/%d", fd); }
  char text[32];
};

// True when the open file's name, the one it was opened by, is still in
// its folder. An unlink of that name holds the folder's lock from before the
// file's link count drops until the name is gone; a rename of the name onto
// itself that must not replace (which changes nothing) waits for the lock,
// so any such unlink begun before this call has ended by the time the
// system tells the file's path, with " (deleted)" after a name taken off.
// Where /proc shows no descriptors of this process (not mounted in a
// private mount namespace, say), the name is looked at instead, after the
// same wait: it must still give the file, which must still have one link.
bool OpenedNameStands(int folderFd, int fd) {
  (void)::renameat2(folderFd, ERROR_LOG_FILE_NAME.data(), folderFd, ERROR_LOG_FILE_NAME.data(), RENAME_NOREPLACE);
  char path[PATH_MAX + 16];
  const ssize_t length = ::readlink(DescriptorLink(fd).text, path, sizeof path);
  if (length > 0 && static_cast<size_t>(length) < sizeof path) {
    const std::string_view shown(path, static_cast<size_t>(length));
    return shown.ends_with(ERROR_LOG_FILE_NAME) && shown[shown.size() - ERROR_LOG_FILE_NAME.size() - 1] == '/';
  }
  const NameLook look = LookAtName(folderFd);
  struct stat held {};
  return look.taken && ::fstat(fd, &held) == 0 && SameFile(look.status, held) && IsFoldersOwnFile(held);
}

// The file the descriptor `pathFd` (opened with O_PATH, which opens nothing
// a name may stand for: no device's driver, no FIFO) gives, opened for
// appending: through /proc, so that it is that very file whatever stands at
// its name by now. Where /proc shows no descriptors of this process (not
// mounted, or a process that may not read its own entries), the name is
// opened again, and the caller checks that it gave the same file; only
// there could a device put at the name in between be opened (and is then
// closed unwritten).
int OpenForAppending(int folderFd, int pathFd) {
  const DescriptorLink link(pathFd);
  char path[8];
  if (::readlink(link.text, path, sizeof path) > 0) return ::open(link.text, kAppendFlags & ~O_NOFOLLOW);
  return ::openat(folderFd, ERROR_LOG_FILE_NAME.data(), kAppendFlags);
}

// The folder's own file `seen` at the name, opened for appending and
// checked through its descriptor before anything is opened for writing: -1
// when it cannot be opened (errno tells why), or, with errno EAGAIN, when
// what the name gave is not the file looked at, or not the folder's own.
// Its one link is read while no name of it is being taken off: a link
// count read while a second name, at the log's name, is being unlinked
// already shows one, so the name opened must still stand after.
int OpenFoldersOwnFile(int folderFd, const struct stat& seen) {
  const int pathFd = ::openat(folderFd, ERROR_LOG_FILE_NAME.data(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (pathFd < 0) return -1;
  struct stat found {};
  int fd = -1;
  if (::fstat(pathFd, &found) == 0 && IsFoldersOwnFile(found) && SameFile(found, seen)) {
    fd = OpenForAppending(folderFd, pathFd);
  } else {
    errno = EAGAIN;
  }
  const int error = errno;
  ::close(pathFd);
  errno = error;
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && IsFoldersOwnFile(opened) && SameFile(opened, seen) &&
      OpenedNameStands(folderFd, fd))
    return fd;
  ::close(fd);
  errno = EAGAIN;
  return -1;
}

// One try at holding the log at the name, given what was `seen` there: the
// folder's own file is opened; anything else but a folder is taken off the
// name; a log is made where nothing then stands. -1 on failure (errno tells
// why); `left` is then what the try left at the name: what it saw, or
// nothing where it took a name off.
// A failure that only another process's change of the name can cause (the
// file seen there gone from it, or something come to it after it was seen
// empty or taken off) is told by EAGAIN, as such a change found by a look
// is: the name may already be as it was seen again, as it is when a process
// renames files to and from it.
int TryToHold(int folderFd, const NameLook& seen, ErrorLogAppend& outcome, NameLook& left) {
  const char* name = ERROR_LOG_FILE_NAME.data();
  outcome = ErrorLogAppend::Appended;
  left = seen;
  if (seen.taken && IsFoldersOwnFile(seen.status)) {
    const int fd = OpenFoldersOwnFile(folderFd, seen.status);
    if (fd < 0 && errno == ENOENT) errno = EAGAIN;
    return fd;
  }
  if (seen.taken && !S_ISDIR(seen.status.st_mode) && ::unlinkat(folderFd, name, 0) == 0) {
    left.taken = false;
    outcome = ErrorLogAppend::MadeAnew;
  }
  const int fd = ::openat(folderFd, name, kAppendFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0 && errno == EEXIST && !left.taken) errno = EAGAIN;
  return fd;
}

// How often the name is looked at again when a process beside the game
// changes it while the log is being had there.
constexpr int kHoldTries = 8;

// Holds the log at the name, as what stands there allows: the folder's own
// file (the game's text, or the log of an earlier line) is appended to as it
// is, never copied, moved or cut; nothing there gives a log created by this
// call, exclusively, beneath the folder's descriptor; a link, a second name
// of a file elsewhere, a FIFO, a socket or a device is taken off the name
// (the name only: nothing it names is opened, read or written) and the log
// made anew in its place. A folder stays, as does a file of the game's that
// cannot be opened for writing: the report is lost, said once, and the same
// thing at the name is not tried again. A try that fails because something
// else came to the name meanwhile is no loss of the log: the name is looked
// at again, a few times; should it change under every try, this report
// alone is lost, unsaid, and the next is tried afresh.
ErrorLogAppend HoldLogAtName(OwnLog& log, int folderFd, platform::FolderId folder) {
  for (int tries = 0; tries < kHoldTries; ++tries) {
    const NameLook seen = LookAtName(folderFd);
    if (seen.taken && RefusedBefore(log, folder, seen)) return ErrorLogAppend::Failed;
    if (log.lookHook) log.lookHook();
    ErrorLogAppend outcome = ErrorLogAppend::Appended;
    NameLook left;
    const int fd = TryToHold(folderFd, seen, outcome, left);
    if (fd >= 0) {
      log.fd = fd;
      log.folder = folder;
      log.owedLineEnd = 0;
      log.refused = {};
      return outcome;
    }
    const int error = errno;
    if (error == EAGAIN || !SameThing(LookAtName(folderFd), left)) continue;
    if (left.taken) log.refused = {true, folder, left};
    errno = error;
    SayLogLost(log, folderFd);
    return ErrorLogAppend::Failed;
  }
  return ErrorLogAppend::Failed;
}

// Writes what it can of `bytes` to the held log, first ending a line an
// earlier report left open; false when not all of it was written, the line
// then left open where the bytes were cut.
bool WriteToHeldLog(OwnLog& log, std::string_view bytes) {
  if (log.owedLineEnd > 0) {
    const std::string_view owed = kLineEnd.substr(kLineEnd.size() - log.owedLineEnd);
    log.owedLineEnd -= platform::WriteBytesUntilFailure(log.fd, owed);
    if (log.owedLineEnd > 0) return false;
  }
  const size_t written = platform::WriteBytesUntilFailure(log.fd, bytes);
  if (written == bytes.size()) return true;
  if (written > 0) log.owedLineEnd = bytes[written - 1] == '\r' ? 1 : 2;
  return false;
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
  // stays held, and the next line is tried on a line of its own.
  if (!WriteToHeldLog(log, bytes)) {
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

void SetErrorLogLookHook(std::function<void()> hook) {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  log.lookHook = std::move(hook);
}

void LetGoErrorLog() {
  OwnLog& log = TheLog();
  const std::lock_guard guard(log.lock);
  CloseHeldLog(log);
}
