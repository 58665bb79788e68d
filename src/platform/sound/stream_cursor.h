#pragma once
// A read position of one decoder in a sound file, for decoders that read
// through callbacks. Reads go to the file at the cursor's own position, so
// the decoders of one sound and of its duplicates share the file without
// sharing a position, on any thread.
//
// A file on disk or in an archive is read a window at a time: decoders ask
// for a few KiB at once (Vorbis for 2), and on slow storage every system
// read waits, so one read per window keeps a sound's reads as few as its
// bytes allow.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace platform {

class StreamCursor {
 public:
  explicit StreamCursor(SoundFile file) : file_(std::move(file)) {}

  // The file's size, or where the cursor was told it ends.
  int64_t Size() const { return std::min(file_->Size(), end_); }
  // The cursor reads the file as if it ended at `end` (where its last Ogg
  // page ends, say): nothing past it is read.
  void EndAt(int64_t end) { end_ = std::max<int64_t>(end, 0); }
  const FileStream& File() const { return *file_; }
  int64_t Tell() const { return position_; }

  static constexpr int64_t kWindowBytes = 64 * 1024;

  // Bytes read: 0 at the end, and where the system fails (LastReadFailed
  // tells which).
  size_t Read(void* buffer, size_t bytes) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    failed_ = false;
    bytes = static_cast<size_t>(std::clamp<int64_t>(Size() - position_, 0, static_cast<int64_t>(bytes)));
    while (done < bytes) {
      const auto left = static_cast<int64_t>(bytes - done);
      if (position_ >= windowStart_ && position_ < windowStart_ + windowLength_) {
        const int64_t count = std::min(left, windowStart_ + windowLength_ - position_);
        std::memcpy(out + done, window_.data() + (position_ - windowStart_), static_cast<size_t>(count));
        position_ += count;
        done += static_cast<size_t>(count);
      } else if (file_->InMemory() || left >= kWindowBytes) {
        const int64_t got = file_->ReadAt(position_, out + done, left);
        failed_ = got < 0;
        if (got <= 0) break;
        position_ += got;
        done += static_cast<size_t>(got);
        if (got < left) break;
      } else if (!FillWindow()) {
        break;
      }
    }
    return done;
  }
  // The last Read stopped short because the file could not be read (a stop
  // of the program ends the reads of a file decoded as it is read).
  bool LastReadFailed() const { return failed_; }
  // Why a read failed, in words: the program's stop, or the archive or the
  // file that could not be read.
  std::string FailedReadReason() const { return ReadFailureReason(*file_); }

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
  // The window from the position on; false at the end or where the system fails.
  bool FillWindow() {
    window_.resize(static_cast<size_t>(kWindowBytes));
    const int64_t got = file_->ReadAt(position_, window_.data(), kWindowBytes);
    windowStart_ = position_;
    windowLength_ = std::max<int64_t>(got, 0);
    failed_ = got < 0;
    return got > 0;
  }

  SoundFile file_;
  int64_t position_ = 0;
  std::vector<uint8_t> window_;  // the file's bytes from windowStart_ on
  int64_t windowStart_ = 0;
  int64_t windowLength_ = 0;
  int64_t end_ = INT64_MAX;
  bool failed_ = false;
};

}  // namespace platform
