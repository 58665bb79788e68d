#pragma once
// Pulls source frames for one voice and applies its loop points: when a
// looping play reaches the loop end (or the end of the sound) the very next
// frame is the loop start. This happens before any resampling, so a loop is
// sample-exact in the source whatever the playback frequency.
#include <cstdint>
#include <memory>

#include "platform/sound/sample_reader.h"

namespace platform {

class LoopFeed {
 public:
  LoopFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames);

  // Loop points in source frames. An end of 0, past the sound, or not after
  // the start means the end of the sound. A start past the end means 0.
  void SetLoop(int64_t start, int64_t end);
  void SetLooping(bool looping) { looping_ = looping; }
  bool Looping() const { return looping_; }

  // Moves the read position; clamped to the sound.
  void Seek(int64_t frame);
  int64_t Position() const { return position_; }
  int64_t TotalFrames() const { return total_; }
  int64_t LoopStart() const;
  int64_t LoopEnd() const;

  // Writes up to `frames` stereo frames; fewer only when a play that does not
  // loop reaches the end.
  int Pull(float* stereo, int frames);

 private:
  bool JumpTo(int64_t frame);

  std::unique_ptr<SampleReader> reader_;
  int64_t total_;
  int64_t loopStart_ = 0;
  int64_t loopEnd_ = 0;
  int64_t position_ = 0;
  bool looping_ = false;
};

}  // namespace platform
