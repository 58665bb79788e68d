#pragma once
// Where a movie's bytes come from while it plays: a game file left open (the
// movie is read a page at a time as the decoder needs it, so what it costs
// does not grow with the file's length), or bytes already in memory.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class FileStream;

class MovieSource {
 public:
  virtual ~MovieSource() = default;
  virtual int64_t Size() const = 0;
  // Bytes read at `offset` (fewer, or 0, at the end), or -1 when the system
  // fails before any byte.
  virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) = 0;
};

std::shared_ptr<MovieSource> MovieSourceOfStream(std::unique_ptr<FileStream> stream);
std::shared_ptr<MovieSource> MovieSourceOfBytes(std::vector<uint8_t> bytes);

}  // namespace platform
