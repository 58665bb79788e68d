#pragma once
// Writing bytes at a place in an open file, whatever the file's own position.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Writes `bytes` at `offset` in the open file `fd`, retried when
// interrupted: how many were written before the system refused more (a
// full disk, a file size limit, an error).
size_t WriteAt(int fd, std::span<const uint8_t> bytes, uint64_t offset);

}  // namespace platform
