#include "runtime/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

std::string g_errorLogText;
int g_debugWindowOpen = 0;
int g_debugWindowDirty = 0;

namespace {

// Appends to the file itself: a link planted at its name is not followed
// (the open fails, and the caller makes the file anew).
bool AppendToFile(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  WriteAllToFile(fd, bytes);
  ::close(fd);
  return true;
}

}  // namespace

bool AppendErrorLog(std::string_view line) {
  const std::filesystem::path path = ResolveGamePath(ERROR_LOG_FILE_NAME);
  const std::string bytes = ToCrLfLineEnds(line) + "\r\n";
  if (AppendToFile(path, bytes)) return true;
  // A link at the name is removed (not what it points to), so the log is
  // made anew; a file that could not be opened keeps its earlier lines.
  std::error_code ignored;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored))) std::filesystem::remove(path, ignored);
  AppendToFile(path, bytes);
  return false;
}

void RemoveErrorLog() {
  std::error_code ignored;
  std::filesystem::remove(ResolveGamePath(ERROR_LOG_FILE_NAME), ignored);
}
