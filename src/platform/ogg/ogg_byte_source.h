#pragma once
// Where the bytes of an Ogg file are read from: a movie's source, a sound's
// file. Read at any offset, forward or back.
#include <cstdint>

namespace platform {

class OggByteSource {
 public:
  virtual ~OggByteSource() = default;
  // Bytes read at `offset` (fewer, or 0, at the end), or -1 when the system
  // fails before any byte.
  virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) = 0;
};

}  // namespace platform
