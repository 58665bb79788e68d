#pragma once
// Where a playing voice takes its source frames from, with its loop points
// and read position: a sound in memory is read at once (LoopFeed); a sound
// played from its file is read ahead on a thread of its own
// (ReadAheadFeed). The mixer's voice sees one interface for both.
#include <cstdint>

#include "platform/sound/loop_points.h"

namespace platform {

class VoiceFeed {
 public:
  explicit VoiceFeed(int64_t totalFrames) : total_(totalFrames > 0 ? totalFrames : 0) {}
  virtual ~VoiceFeed() = default;
  VoiceFeed(const VoiceFeed&) = delete;
  VoiceFeed& operator=(const VoiceFeed&) = delete;

  // Loop points in source frames (see LoopRule for what is in force).
  void SetLoop(int64_t start, int64_t end) {
    LoopSetting changed = setting_;
    changed.start = start;
    changed.end = end;
    ChangeSetting(changed);
  }
  void SetLooping(bool looping) {
    LoopSetting changed = setting_;
    changed.looping = looping;
    ChangeSetting(changed);
  }
  bool Looping() const { return setting_.looping; }

  // The position after the last frame given (at the loop end after a pass,
  // before the jump to the loop start).
  int64_t Position() const { return position_; }
  // The sound's length in frames; it shrinks where damaged data ends early.
  int64_t TotalFrames() const { return total_; }
  LoopRule Rule() const { return LoopRule::Of(setting_, total_); }
  // The loop points in force, looping or not.
  int64_t LoopStart() const { return LoopPoints().start; }
  int64_t LoopEnd() const { return LoopPoints().end; }

  // Moves the read position; clamped to the sound.
  virtual void Seek(int64_t frame) = 0;
  // Writes up to `frames` stereo frames; fewer when a play that does not
  // loop reaches the end, or when the frames are not there yet (Dry).
  virtual int Pull(float* stereo, int frames) = 0;
  // The last Pull gave fewer frames than asked because they are not read
  // yet, not because the sound ended: the voice is silent until they come.
  virtual bool Dry() const { return false; }
  // The voice plays (its frames are read well ahead) or waits (a little is
  // read, so that a play starts at once).
  virtual void SetPlaying(bool /*playing*/) {}

 protected:
  // Applies a new loop setting.
  virtual void ChangeSetting(const LoopSetting& setting) { setting_ = setting; }
  LoopRule LoopPoints() const {
    LoopSetting looping = setting_;
    looping.looping = true;
    return LoopRule::Of(looping, total_);
  }

  LoopSetting setting_;
  int64_t position_ = 0;
  int64_t total_;
};

}  // namespace platform
