#pragma once
// The audio device: float stereo, filled by a callback on the device's
// thread. With no sound card the output falls back to a silent device that
// still pulls samples at real-time pace, so the game never notices.
#include <functional>

namespace platform {

struct AudioSpec {
  int sampleRate = 44100;
  int framesPerBuffer = 1024;
};

// Fills `frames` interleaved stereo frames (2 x frames floats).
using AudioCallback = std::function<void(float* samples, int frames)>;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual bool Open(const AudioSpec& spec, AudioCallback callback) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool IsSilentFallback() const = 0;  // no sound card: samples are pulled and dropped
  // The callback runs on a clock of its own, in real time, and must never
  // wait; false where the caller's own clock pulls the samples (headless).
  virtual bool PullsInRealTime() const { return true; }
  virtual int SampleRate() const = 0;
};

// A sine test tone, to prove a device.
class TestTone {
 public:
  TestTone(double frequency, double amplitude, int sampleRate)
      : frequency_(frequency), amplitude_(amplitude), sampleRate_(sampleRate) {}
  void Fill(float* samples, int frames);
  long long FramesMade() const { return framesMade_; }

 private:
  double frequency_, amplitude_;
  int sampleRate_;
  long long framesMade_ = 0;
};

}  // namespace platform
