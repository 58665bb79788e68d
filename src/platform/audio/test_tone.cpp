/*
 * Writes a sine tone to both stereo channels, counting frames across calls so that each buffer
 * continues the wave where the last ended.
 */
#include <cmath>
#include <numbers>

#include "platform/audio/audio_output.h"

namespace platform {

void TestTone::Fill(float* samples, int frames) {
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(framesMade_ + i) / sampleRate_;
    const float v = static_cast<float>(amplitude_ * std::sin(2.0 * std::numbers::pi * frequency_ * t));
    samples[2 * i] = v;
    samples[2 * i + 1] = v;
  }
  framesMade_ += frames;
}

}  // namespace platform
