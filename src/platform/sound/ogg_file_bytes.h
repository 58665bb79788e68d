#pragma once
// A sound file's bytes as the Ogg page reader reads them, up to a given end.
#include <algorithm>
#include <cstdint>

#include "platform/files/file_stream.h"
#include "platform/ogg/ogg_byte_source.h"

namespace platform {

class OggFileBytes final : public OggByteSource {
 public:
  OggFileBytes(const FileStream& file, int64_t end) : file_(file), end_(end) {}
  explicit OggFileBytes(const FileStream& file) : OggFileBytes(file, file.Size()) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) override {
    bytes = std::clamp<int64_t>(end_ - offset, 0, bytes);
    return bytes > 0 ? file_.ReadAt(offset, buffer, bytes) : 0;
  }

 private:
  const FileStream& file_;
  int64_t end_;
};

}  // namespace platform
