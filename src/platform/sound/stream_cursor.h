#pragma once
// A read position of one decoder in a sound file, for decoders that read
// through callbacks. Reads go to the file at the cursor's own position, so
// the decoders of one sound and of its duplicates share the file without
// sharing a position, on the game thread and the audio thread alike.
#include <cstdint>
#include <cstdio>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace platform {

class StreamCursor {
 public:
  explicit StreamCursor(SoundFile file) : file_(std::move(file)) {}

  int64_t Size() const { return file_->Size(); }
  int64_t Tell() const { return position_; }

  // Bytes read: 0 at the end, and where the system fails.
  size_t Read(void* buffer, size_t bytes) {
    const int64_t got = file_->ReadAt(position_, buffer, static_cast<int64_t>(bytes));
    if (got <= 0) return 0;
    position_ += got;
    return static_cast<size_t>(got);
  }

  // `whence` is SEEK_SET, SEEK_CUR or SEEK_END. False (position unchanged)
  // for a target outside the file.
  bool Seek(int64_t offset, int whence) {
    int64_t base = 0;
    if (whence == SEEK_CUR) base = position_;
    else if (whence == SEEK_END) base = Size();
    else if (whence != SEEK_SET) return false;
    if (offset > Size() - base || base + offset < 0) return false;
    position_ = base + offset;
    return true;
  }

 private:
  SoundFile file_;
  int64_t position_ = 0;
};

}  // namespace platform
