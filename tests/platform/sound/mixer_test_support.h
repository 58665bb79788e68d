#pragma once
// Small helpers for driving a SoundMixer offline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/handles/handle_registry.h"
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

// A stream that adds `level` to every sample.
class ConstantStream final : public MixerStream {
 public:
  explicit ConstantStream(float level = 0.25f) : level_(level) {}
  void MixInto(float* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] += level_;
  }

 private:
  float level_;
};

// A mixer over a registry of its own, rendered by the test, and sounds made
// for it from samples.
class MixerTest : public ::testing::Test {
 public:
  static constexpr int kRate = 8000;

 protected:
  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};

  int Counting(int frames, int rate = kRate) { return mixer.LoadFromSamples(CountingSamples(frames), 1, rate); }
  int Constant(int frames, float value, int rate = kRate) {
    return mixer.LoadFromSamples(std::vector<float>(frames, value), 1, rate);
  }
};

// Frames until the output stays silent; the number of frames with sound.
inline int SoundingFrames(const std::vector<float>& samples, float threshold = 1e-4f) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i)
    if (samples[i] > threshold || samples[i] < -threshold) last = i;
  return last + 1;
}

// The 44 bytes before the samples of a 16-bit mono WAV of `frames` frames.
inline std::vector<uint8_t> MonoWavHeader(uint32_t frames, int rate) {
  std::vector<uint8_t> bytes;
  auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  auto number = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  text("RIFF");
  number(36 + 2 * frames, 4);
  text("WAVE");
  text("fmt ");
  number(16, 4);
  number(1, 2);  // PCM
  number(1, 2);  // mono
  number(static_cast<uint32_t>(rate), 4);
  number(static_cast<uint32_t>(rate) * 2, 4);
  number(2, 2);
  number(16, 2);
  text("data");
  number(2 * frames, 4);
  return bytes;
}

// The 16-bit sample of frame i of a counting WAV: never 0, and told apart
// from its neighbours (it counts up to 30000 and starts again).
inline int16_t CountingSample(int64_t frame) { return static_cast<int16_t>(frame % 30000 + 1); }
// The frame (modulo 30000) a counting WAV's sample heard as `value` came
// from, or -1 for silence.
inline int CountingFrameOf(float value) { return static_cast<int>(std::lround(value * 32768.0f)) - 1; }

// A 16-bit mono WAV of `frames` frames of CountingSample.
inline std::vector<uint8_t> CountingWav(uint32_t frames, int rate) {
  std::vector<uint8_t> bytes = MonoWavHeader(frames, rate);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<uint16_t>(CountingSample(i));
    bytes.push_back(static_cast<uint8_t>(sample));
    bytes.push_back(static_cast<uint8_t>(sample >> 8));
  }
  return bytes;
}

}  // namespace platform::testing
