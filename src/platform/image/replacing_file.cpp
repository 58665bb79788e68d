/*
 * Lets image writers that need a C stream go through the whole-file writer, which hands out a
 * descriptor. Both entry points wrap the caller's function in a filler that runs it on a stream,
 * and turn any result but `Written` into one error line naming the target.
 */
#include "platform/image/replacing_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/whole_file_writer.h"

namespace platform {

namespace {

using StreamWrite = std::function<bool(std::FILE* out, std::string& reason)>;

// The filler refers to `write` without copying it, so it must not outlive the caller's function.
WholeFileFiller StreamFiller(const StreamWrite& write) {
  return [&write](int fd, std::string& reason) {
    // The stream gets its own descriptor: closing it leaves the writer's.
    const int streamFd = ::dup(fd);
    std::FILE* out = streamFd < 0 ? nullptr : ::fdopen(streamFd, "wb");
    if (out == nullptr) {
      // Read before the close below, which could change errno.
      reason = std::strerror(errno);
      if (streamFd >= 0) ::close(streamFd);
      return false;
    }
    bool written = write(out, reason);
    if (written && (std::fflush(out) != 0 || std::ferror(out))) {
      reason = std::strerror(errno);
      written = false;
    }
    // Closing runs after a failure too, but then the earlier reason is kept.
    if (std::fclose(out) != 0 && written) {
      reason = std::strerror(errno);
      written = false;
    }
    return written;
  };
}

}  // namespace

bool WriteReplacingFile(const std::filesystem::path& file, const StreamWrite& write, std::string& error) {
  std::string reason;
  if (WriteWholeFile(file, StreamFiller(write), reason) == WholeFileResult::Written) return true;
  error = "cannot write " + file.string() + ": " + reason;
  return false;
}

bool WriteReplacingFileIn(int folderFd, const std::string& name, const StreamWrite& write, std::string& error) {
  std::string reason;
  if (WriteWholeFileIn(folderFd, name, StreamFiller(write), reason) == WholeFileResult::Written) return true;
  error = "cannot write " + name + ": " + reason;
  return false;
}

}  // namespace platform
