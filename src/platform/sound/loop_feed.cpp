#include "platform/sound/loop_feed.h"

#include <algorithm>

namespace platform {

LoopFeed::LoopFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames)
    : reader_(std::move(reader)), total_(std::max<int64_t>(0, totalFrames)) {}

void LoopFeed::SetLoop(int64_t start, int64_t end) {
  loopStart_ = start;
  loopEnd_ = end;
}

int64_t LoopFeed::LoopEnd() const {
  if (loopEnd_ <= 0 || loopEnd_ > total_ || loopEnd_ <= LoopStart()) return total_;
  return loopEnd_;
}

int64_t LoopFeed::LoopStart() const {
  if (loopStart_ < 0 || loopStart_ >= total_) return 0;
  return loopStart_;
}

void LoopFeed::Seek(int64_t frame) { JumpTo(std::clamp<int64_t>(frame, 0, total_)); }

bool LoopFeed::JumpTo(int64_t frame) {
  if (!reader_->Seek(frame)) {
    // A damaged stream that cannot seek there ends here.
    total_ = std::min(total_, position_);
    return false;
  }
  position_ = frame;
  return true;
}

int LoopFeed::Pull(float* stereo, int frames) {
  int written = 0;
  // Each pass either reads frames or jumps; a stream that keeps failing
  // shrinks `total_`, so the loop always ends.
  while (written < frames && total_ > 0) {
    const int64_t end = looping_ ? LoopEnd() : total_;
    if (position_ >= end) {
      if (!looping_) break;
      if (!JumpTo(LoopStart())) break;
      continue;
    }
    const int want = static_cast<int>(std::min<int64_t>(frames - written, end - position_));
    const int got = reader_->Read(stereo + 2 * written, want);
    if (got <= 0) {
      // The data ran out before its announced length: take the real length.
      total_ = position_;
      continue;
    }
    written += got;
    position_ += got;
  }
  return written;
}

}  // namespace platform
