#include "platform/sound/loop_feed.h"

#include <algorithm>
#include <cstring>

namespace platform {

LoopFeed::LoopFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames)
    : VoiceFeed(totalFrames), reader_(std::move(reader)) {}

void LoopFeed::Seek(int64_t frame) { JumpTo(std::clamp<int64_t>(frame, 0, total_)); }

bool LoopFeed::JumpTo(int64_t frame) {
  // Nothing is read at the end, so the reader is not moved there (an Opus
  // file's refuses its end as a frame to seek to).
  if (frame >= total_) {
    position_ = frame;
    return true;
  }
  if (!reader_->Seek(frame)) {
    // A damaged stream that cannot seek there ends here.
    total_ = std::min(total_, position_);
    return false;
  }
  position_ = readerPosition_ = frame;
  return true;
}

bool LoopFeed::JumpToLoopStart(const LoopRule& rule) {
  if (rule.end - rule.start > kHeldLoopFrames) return JumpTo(rule.start);
  if (heldStart_ != rule.start || heldEnd_ != rule.end) return HoldLoop(rule);
  position_ = rule.start;
  return true;
}

bool LoopFeed::HoldLoop(const LoopRule& rule) {
  heldStart_ = heldEnd_ = -1;
  if (!JumpTo(rule.start)) return false;
  const int length = static_cast<int>(rule.end - rule.start);
  heldLoop_.resize(2 * static_cast<size_t>(length));
  int got = 0;
  while (got < length) {
    const int read = reader_->Read(heldLoop_.data() + 2 * got, length - got);
    if (read <= 0) break;
    got += read;
  }
  readerPosition_ += got;
  if (got < length) {
    // The data ends inside the loop: the sound is shorter than it said, and
    // the loop is held again once its new end is known.
    total_ = rule.start + got;
    return true;
  }
  heldStart_ = rule.start;
  heldEnd_ = rule.end;
  return true;
}

bool LoopFeed::InHeldLoop(const LoopRule& rule) const {
  return rule.looping && heldStart_ == rule.start && heldEnd_ == rule.end && position_ >= rule.start &&
         position_ < rule.end;
}

int LoopFeed::Read(float* stereo, int frames, Piece* piece) {
  int written = 0;
  // Each pass either reads frames or jumps; a stream that keeps failing
  // shrinks `total_`, so the loop always ends.
  while (written < frames && total_ > 0) {
    const LoopRule rule = Rule();
    if (piece != nullptr && written > 0 && !(rule == piece->rule)) break;
    if (position_ >= rule.end) {
      if (!rule.looping) break;
      if (!JumpToLoopStart(rule)) break;
      continue;
    }
    if (piece != nullptr && written == 0) *piece = Piece{rule, position_};
    const int want = static_cast<int>(std::min<int64_t>(frames - written, rule.end - position_));
    if (InHeldLoop(rule)) {
      std::memcpy(stereo + 2 * written, heldLoop_.data() + 2 * (position_ - heldStart_),
                  static_cast<size_t>(want) * 2 * sizeof(float));
      written += want;
      position_ += want;
      continue;
    }
    if (readerPosition_ != position_ && !JumpTo(position_)) break;
    const int got = reader_->Read(stereo + 2 * written, want);
    if (got <= 0) {
      // The data ran out before its announced length: take the real length.
      total_ = position_;
      continue;
    }
    written += got;
    position_ += got;
    readerPosition_ += got;
  }
  return written;
}

}  // namespace platform
