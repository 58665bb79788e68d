#include "platform/files/small_regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files/path_lookup.h"
#include "platform/files/regular_file.h"

namespace platform {

namespace {

// The bytes of the open file `descriptor` (closed here); nullopt when it is
// no regular file, larger than `limit`, or cannot be read.
std::optional<std::string> ReadOpenSmallFile(int descriptor, size_t limit) {
  if (descriptor < 0) return std::nullopt;
  int64_t size = 0;
  std::string error;
  if (!IsOpenRegularFile(descriptor, size, error)) {
    ::close(descriptor);
    return std::nullopt;
  }
  if (static_cast<uint64_t>(size) > limit) {
    ::close(descriptor);
    return std::nullopt;
  }
  // One byte more than the limit allows, so a file that grew since its size
  // was read is still caught.
  std::string bytes(std::min(static_cast<size_t>(size), limit) + 1, '\0');
  size_t filled = 0;
  bool failed = false;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
    if (filled == bytes.size() && filled <= limit) bytes.resize(std::min(bytes.size() * 2, limit + 1));
  }
  ::close(descriptor);
  if (failed || filled > limit) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& file, size_t limit) {
  return ReadOpenSmallFile(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW), limit);
}

std::optional<std::string> ReadSmallRegularFileIn(int folderFd, const std::string& name, size_t limit) {
  if (!IsPlainName(name)) return std::nullopt;
  return ReadOpenSmallFile(::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW), limit);
}

std::optional<std::string> ReadSmallRegularFileIn(int folderFd, const std::string& name, size_t limit,
                                                  FileIdentity& identity) {
  if (!IsPlainName(name)) return std::nullopt;
  const int descriptor = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (descriptor < 0) return std::nullopt;
  const std::optional<FileIdentity> opened = IdentityOfOpenFile(descriptor);
  if (!opened) {
    ::close(descriptor);
    return std::nullopt;
  }
  identity = *opened;
  return ReadOpenSmallFile(descriptor, limit);
}

}  // namespace platform
