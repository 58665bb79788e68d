#pragma once
// The loop rule a voice's source frames follow: a play that loops goes from
// the loop end straight to the loop start; one that does not loop ends at
// the end of the sound. The feeds that make a voice's frames and the ones
// that hand out frames read ahead all follow this one rule.
#include <algorithm>
#include <cstdint>

namespace platform {

// Loop points as set (in source frames), before they are checked against
// the sound's length.
struct LoopSetting {
  int64_t start = 0;
  int64_t end = 0;  // 0: the end of the sound
  bool looping = false;
};

// The loop points in force for a sound of `total` frames: an end of 0, past
// the sound, or not after the start means the end of the sound; a start
// past the end means 0.
struct LoopRule {
  bool looping = false;
  int64_t start = 0;  // where a jump lands
  int64_t end = 0;    // where the frames stop, or jump when looping

  static LoopRule Of(const LoopSetting& setting, int64_t total) {
    LoopRule rule;
    rule.looping = setting.looping;
    rule.start = setting.start < 0 || setting.start >= total ? 0 : setting.start;
    rule.end = setting.end <= 0 || setting.end > total || setting.end <= rule.start ? total : setting.end;
    if (!rule.looping) rule.end = total;
    return rule;
  }

  bool operator==(const LoopRule&) const = default;

  // The position the frame after `position` is read from: a looping play at
  // or past its end goes back to the start.
  int64_t Next(int64_t position) const { return looping && position >= end ? start : position; }

  // Positions after `frames` frames read from `first` (a position that is
  // read, so before the end): the frame count runs on past the end, around
  // the loop. After the last frame of a pass it is the end, not yet the start.
  int64_t After(int64_t first, int64_t frames) const {
    if (frames <= 0) return first;
    const int64_t last = first + frames - 1;
    if (!looping || last < end || end <= start) return last + 1;
    return start + (last - end) % (end - start) + 1;
  }
};

// Frames read from `position` under `before` stay the same frames under
// `after` up to the first place where one rule jumps and the other does not,
// or they jump to different places: how many, or kAlikeForever.
inline constexpr int64_t kAlikeForever = INT64_MAX;

inline int64_t FramesAlike(int64_t position, const LoopRule& before, const LoopRule& after) {
  const int64_t first = before.Next(position);
  if (first != after.Next(position)) return 0;
  const int64_t runBefore = before.end - first, runAfter = after.end - first;
  if (runBefore != runAfter) return std::max<int64_t>(0, std::min(runBefore, runAfter));
  // Both reach the same end; past it they agree only if both loop to one start.
  if (before.looping == after.looping && (!before.looping || before.start == after.start)) return kAlikeForever;
  return std::max<int64_t>(0, runBefore);
}

}  // namespace platform
