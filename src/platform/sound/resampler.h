#pragma once
// Converts interleaved stereo float from one rate to another; the rates can
// change while a sound plays without a break in the signal.
#include <memory>

namespace platform {

class Resampler {
 public:
  Resampler(int inRate, int outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  bool Valid() const { return state_ != nullptr; }
  void SetRates(int inRate, int outRate);
  // Forgets buffered input; the next output starts cleanly with the next input.
  void Restart();
  // Consumes up to `inFrames` and makes up to `outFrames`; both are updated
  // to the numbers actually used and made.
  void Process(const float* in, int& inFrames, float* out, int& outFrames);
  // Input frames the filter holds back; fed as zeros to flush the tail.
  int InputLatency() const;

 private:
  struct State;
  State* state_ = nullptr;
};

}  // namespace platform
