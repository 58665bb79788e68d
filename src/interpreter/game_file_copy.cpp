#include "interpreter/game_file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "interpreter/game_path_check.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/files/whole_file_writer.h"
#include "runtime/error_reporter.h"

namespace {

// The regular file at `path` open for reading; -1 for anything else (a
// folder, a pipe, a device: nothing that could stall the copy).
int OpenSourceFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void CopyGameFile(const std::string& text) {
  const size_t arrows = text.find(">>");
  if (arrows == std::string::npos) {
    ReportError(true, "[Copy Error] Not found \">>\"", BuildErrorLocation(), "");
    return;
  }
  const std::string source = text.substr(0, arrows);
  const std::string destination = text.substr(arrows + 2);
  const std::optional<std::filesystem::path> from = ConfineGamePath(source);
  if (!from) return;
  const std::optional<std::filesystem::path> to = ConfineGamePath(destination);
  if (!to) return;
  const std::filesystem::path& target = *to;
  // Copied in pieces: the file may be far larger than memory should hold.
  if (const int source = OpenSourceFile(*from); source >= 0) {
    std::string reason;
    platform::WriteWholeFile(
        target, [source](int fd, std::string&) { return platform::CopyAllBytes(source, fd); }, reason);
    ::close(source);
    return;
  }
  std::error_code error;
  const auto kind = std::filesystem::symlink_status(target, error).type();
  if (kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::symlink)
    std::filesystem::remove(target, error);
}

