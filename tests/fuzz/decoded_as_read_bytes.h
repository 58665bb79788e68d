#pragma once
// A fuzz input as the bytes of a packed file decoded as it is read: a read
// far ahead of those decoded decodes every byte up to it, so a sound opened
// to be played leaves its end unread.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/files/file_stream.h"

namespace fuzzing {

class DecodedAsReadBytes final : public platform::ByteSource {
 public:
  DecodedAsReadBytes(const uint8_t* data, size_t size) : data_(data, data + size) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    std::memcpy(buffer, data_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }
  bool DecodesToReadAhead() const override { return true; }

 private:
  std::vector<uint8_t> data_;
};

}  // namespace fuzzing
