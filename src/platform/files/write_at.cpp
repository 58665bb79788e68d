/*
 * Writes bytes at a given offset with pwrite, which leaves the descriptor's own position
 * unchanged.
 */
#include "platform/files/write_at.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

size_t WriteAt(int fd, std::span<const uint8_t> bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    // After 3 of 8 bytes at offset 100, the next call writes 5 at 103.
    const ssize_t wrote = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  return done;
}

}  // namespace platform
