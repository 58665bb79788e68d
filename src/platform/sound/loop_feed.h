#pragma once
// Pulls source frames for one voice from a reader and applies its loop
// points: when a looping play reaches the loop end (or the end of the sound)
// the very next frame is the loop start. This happens before any
// resampling, so a loop is sample-exact in the source whatever the playback
// frequency. A loop of a few thousand frames at most is decoded once and
// then played from memory, so that a short loop costs no seek per pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/sample_reader.h"
#include "platform/sound/voice_feed.h"

namespace platform {

class LoopFeed final : public VoiceFeed {
 public:
  // Loops of at most this many frames are held in memory once read.
  static constexpr int64_t kHeldLoopFrames = 4096;

  LoopFeed(std::unique_ptr<SampleReader> reader, int64_t totalFrames);

  void Seek(int64_t frame) override;
  int Pull(float* stereo, int frames) override { return Read(stereo, frames, nullptr); }

  // What a PullPiece gave: every frame of it follows `rule` from `first`.
  struct Piece {
    LoopRule rule;
    int64_t first = 0;
  };
  // As Pull, but ends right after data turns out shorter than the sound's
  // length, so that the loop rule stays the same over all the frames given.
  int PullPiece(float* stereo, int frames, Piece& piece) { return Read(stereo, frames, &piece); }

 private:
  int Read(float* stereo, int frames, Piece* piece);
  bool JumpTo(int64_t frame);
  bool JumpToLoopStart(const LoopRule& rule);
  bool HoldLoop(const LoopRule& rule);
  bool InHeldLoop(const LoopRule& rule) const;

  std::unique_ptr<SampleReader> reader_;
  int64_t readerPosition_ = 0;  // where the reader stands: position_ unless the held loop plays
  std::vector<float> heldLoop_;  // the frames of a short loop, from heldStart_ to heldEnd_
  int64_t heldStart_ = -1;
  int64_t heldEnd_ = -1;
};

}  // namespace platform
