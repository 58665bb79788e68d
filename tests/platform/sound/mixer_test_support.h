#pragma once
// Small helpers for driving a SoundMixer offline.
#include <vector>

#include "platform/sound/sound_mixer.h"

namespace platform::testing {

// Renders `frames` frames and returns the left channel.
inline std::vector<float> RenderLeft(SoundMixer& mixer, int frames) {
  std::vector<float> stereo(2 * static_cast<size_t>(frames));
  mixer.Render(stereo.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
  return left;
}

// A mono sound whose frame i holds (i + 1) / 10000: every frame is told apart
// by its value, so a test can read off which source frame it hears.
inline std::vector<float> CountingSamples(int frames) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[i] = static_cast<float>(i + 1) / 10000.0f;
  return samples;
}

inline int FrameOf(float value) { return static_cast<int>(value * 10000.0f + 0.5f) - 1; }

// Frames until the output stays silent; the number of frames with sound.
inline int SoundingFrames(const std::vector<float>& samples, float threshold = 1e-4f) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i)
    if (samples[i] > threshold || samples[i] < -threshold) last = i;
  return last + 1;
}

}  // namespace platform::testing
