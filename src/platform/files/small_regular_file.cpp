#include "platform/files/small_regular_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files/regular_file.h"

namespace platform {

std::optional<std::string> ReadSmallRegularFile(const std::filesystem::path& file, size_t limit) {
  int64_t size = 0;
  std::string error;
  const int descriptor = OpenRegularFile(file, size, error, LinkAtName::Refuse);
  if (descriptor < 0) return std::nullopt;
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

}  // namespace platform
