#include "runtime/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/folder_handle.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

std::string g_errorLogText;
int g_debugWindowOpen = 0;
int g_debugWindowDirty = 0;

namespace {

// The log is the folder's own file: a regular file with this one name. A
// hard link put at its name (a file elsewhere given a second name here)
// has two, a symbolic link is no regular file: neither is written.
bool IsOwnLogFile(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// A planted name (a FIFO, a device) does not hold the open.
constexpr int kLogOpenFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

int OpenOwnLog(int folderFd, const char* name, int extraFlags) {
  const int fd = ::openat(folderFd, name, kLogOpenFlags | extraFlags, 0666);
  if (fd < 0) return -1;
  if (IsOwnLogFile(fd)) return fd;
  ::close(fd);
  return -1;
}

std::filesystem::path GameFolderPath() {
  const std::string folder = GameFolder();
  return folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
}

}  // namespace

ErrorLogAppend AppendToOwnErrorLog(int folderFd, std::string_view bytes) {
  const char* name = ERROR_LOG_FILE_NAME.data();
  int fd = OpenOwnLog(folderFd, name, O_CREAT);
  ErrorLogAppend outcome = ErrorLogAppend::Appended;
  if (fd < 0) {
    // Whatever stands at the name that is not the log (a link, a second
    // name of another file) is taken off the name, never written through;
    // a folder stays (unlinkat without AT_REMOVEDIR removes none). The log
    // is made anew.
    outcome = ErrorLogAppend::MadeAnew;
    ::unlinkat(folderFd, name, 0);
    fd = OpenOwnLog(folderFd, name, O_CREAT | O_EXCL);
    if (fd < 0) return ErrorLogAppend::Failed;
  }
  WriteAllToFile(fd, bytes);
  ::close(fd);
  return outcome;
}

bool AppendErrorLog(std::string_view line) {
  const std::string bytes = ToCrLfLineEnds(line) + "\r\n";
  const std::optional<platform::FolderHandle> folder = platform::FolderHandle::Open(GameFolderPath());
  return folder && AppendToOwnErrorLog(folder->fd(), bytes) == ErrorLogAppend::Appended;
}

void RemoveErrorLog() {
  // A folder at the name stays: unlinkat without AT_REMOVEDIR removes none.
  if (const auto folder = platform::FolderHandle::Open(GameFolderPath()))
    ::unlinkat(folder->fd(), ERROR_LOG_FILE_NAME.data(), 0);
}
