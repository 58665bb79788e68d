#include "platform/image/replacing_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/whole_file_writer.h"

namespace platform {

bool WriteReplacingFile(const std::filesystem::path& file,
                        const std::function<bool(std::FILE* out, std::string& reason)>& write, std::string& error) {
  const auto fill = [&](int fd, std::string& reason) {
    // The stream gets its own descriptor: closing it leaves the writer's.
    const int streamFd = ::dup(fd);
    std::FILE* out = streamFd < 0 ? nullptr : ::fdopen(streamFd, "wb");
    if (out == nullptr) {
      reason = std::strerror(errno);
      if (streamFd >= 0) ::close(streamFd);
      return false;
    }
    bool written = write(out, reason);
    if (written && (std::fflush(out) != 0 || std::ferror(out))) {
      reason = std::strerror(errno);
      written = false;
    }
    if (std::fclose(out) != 0 && written) {
      reason = std::strerror(errno);
      written = false;
    }
    return written;
  };
  std::string reason;
  if (WriteWholeFile(file, fill, reason) == WholeFileResult::Written) return true;
  error = "cannot write " + file.string() + ": " + reason;
  return false;
}

}  // namespace platform
