#pragma once
// Converts interleaved stereo float from one rate to another; the rates can
// change while a sound plays without a break in the signal.
//
// Two kinds: a windowed-sinc filter for music and ambience (a handful of
// voices, where quality is heard), and cubic interpolation for sound
// effects (many voices at once, short, where speed matters).
#include <algorithm>
#include <memory>

namespace platform {

enum class ResamplerKind { Sinc, Cubic };

class Resampler {
 public:
  virtual ~Resampler() = default;
  virtual void SetRates(int inRate, int outRate) = 0;
  // Forgets buffered input; the next output starts cleanly with the next input.
  virtual void Restart() = 0;
  // Consumes up to `inFrames` and makes up to `outFrames`; both are updated
  // to the numbers actually used and made.
  virtual void Process(const float* in, int& inFrames, float* out, int& outFrames) = 0;
  // Input frames held back; fed as zeros after the end to flush the tail.
  virtual int InputLatency() const = 0;
};

std::unique_ptr<Resampler> MakeSincResampler(int inRate, int outRate);
std::unique_ptr<Resampler> MakeCubicResampler(int inRate, int outRate);

// The playback frequencies a voice is resampled from, for an output at
// `outputRate`: requests outside are clamped to them.
inline int ClampPlaybackFrequency(int hz, int outputRate) { return std::clamp(hz, 100, 8 * outputRate); }

inline std::unique_ptr<Resampler> MakeResampler(ResamplerKind kind, int inRate, int outRate) {
  return kind == ResamplerKind::Sinc ? MakeSincResampler(inRate, outRate) : MakeCubicResampler(inRate, outRate);
}

}  // namespace platform
