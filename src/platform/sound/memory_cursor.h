#pragma once
// A bounds-checked read position in a file image, for decoders that read
// through callbacks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sound/decoder.h"

namespace platform {

class MemoryCursor {
 public:
  explicit MemoryCursor(FileImage image) : image_(std::move(image)) {}

  size_t Size() const { return image_->size(); }
  int64_t Tell() const { return static_cast<int64_t>(position_); }

  size_t Read(void* buffer, size_t bytes) {
    const size_t count = std::min(bytes, image_->size() - position_);
    if (count > 0) std::memcpy(buffer, image_->data() + position_, count);
    position_ += count;
    return count;
  }

  // `whence` is SEEK_SET, SEEK_CUR or SEEK_END. False (position unchanged)
  // for a target outside the image.
  bool Seek(int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(position_);
    else if (whence == SEEK_END) base = static_cast<int64_t>(image_->size());
    else if (whence != SEEK_SET) return false;
    if (offset > static_cast<int64_t>(image_->size()) - base || base + offset < 0) return false;
    position_ = static_cast<size_t>(base + offset);
    return true;
  }

 private:
  FileImage image_;
  size_t position_ = 0;
};

}  // namespace platform
