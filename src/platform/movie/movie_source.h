#pragma once
// Where a movie's bytes come from while it plays: a game file left open (the
// movie is read a page at a time as the decoder needs it, so what it costs
// does not grow with the file's length), or bytes already in memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ogg/ogg_byte_source.h"

namespace platform {

class FileStream;

class MovieSource : public OggByteSource {
 public:
  virtual int64_t Size() const = 0;
};

std::shared_ptr<MovieSource> MovieSourceOfStream(std::unique_ptr<FileStream> stream);
std::shared_ptr<MovieSource> MovieSourceOfBytes(std::vector<uint8_t> bytes);

}  // namespace platform
