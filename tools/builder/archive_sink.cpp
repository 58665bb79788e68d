/*
 * Puts a build's bytes at their offsets, either in a growing vector or in an open file, and cuts
 * the result to its final size. Both sinks take writes in any order, so a header can be written
 * over after what follows it.
 */
#include "builder/archive_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/write_at.h"

namespace builder {

bool MemoryArchiveSink::WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string&) {
  const auto at = static_cast<size_t>(offset);
  // A write past the end first fills the gap with zeros: 4 bytes at offset 10 of a 6-byte archive
  // make it 14 long.
  if (at > bytes_.size()) bytes_.resize(at);
  // What lies over the end is appended, not first filled with zeros.
  const size_t over = std::min(bytes.size(), bytes_.size() - at);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(over),
            bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  bytes_.insert(bytes_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(over), bytes.end());
  return true;
}

bool MemoryArchiveSink::EndAt(uint64_t size, std::string&) {
  bytes_.resize(static_cast<size_t>(size));
  return true;
}

namespace {

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "no room for more"; }

}  // namespace

bool DescriptorArchiveSink::WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string& error) {
  // If the write stops short without an error, errno is still 0 and the reason becomes "no room
  // for more".
  errno = 0;
  if (platform::WriteAt(descriptor_, bytes, offset) == bytes.size()) return true;
  error = "cannot write " + name_ + ": " + SystemReason(errno);
  return false;
}

bool DescriptorArchiveSink::EndAt(uint64_t size, std::string& error) {
  int result;
  do {
    result = ::ftruncate(descriptor_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  error = "cannot write " + name_ + ": " + SystemReason(errno);
  return false;
}

}  // namespace builder
