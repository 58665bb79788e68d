// Cubic (Catmull-Rom) interpolation between source frames: four frames per
// output frame, no filter state beyond them, so it is cheap enough for many
// voices at once.
#include <algorithm>

#include "platform/sound/resampler.h"

namespace platform {
namespace {

// The Catmull-Rom curve through h1 and h2 at 0 <= t < 1.
inline float Interpolate(float h0, float h1, float h2, float h3, float t) {
  const float c1 = 0.5f * (h2 - h0);
  const float c2 = h0 - 2.5f * h1 + 2.0f * h2 - 0.5f * h3;
  const float c3 = 0.5f * (h3 - h0) + 1.5f * (h1 - h2);
  return ((c3 * t + c2) * t + c1) * t + h1;
}

class CubicResampler final : public Resampler {
 public:
  CubicResampler(int inRate, int outRate) {
    SetRates(inRate, outRate);
    Restart();
  }

  void SetRates(int inRate, int outRate) override {
    step_ = outRate > 0 ? static_cast<double>(inRate) / outRate : 1.0;
  }

  void Restart() override {
    std::fill(std::begin(history_), std::end(history_), 0.0f);
    // Three frames come in before the first output, which is then exactly
    // the first source frame.
    phase_ = 3.0;
  }

  void Process(const float* in, int& inFrames, float* out, int& outFrames) override {
    // The four frames p-1 .. p+2 around the output position, kept in locals
    // while the loop runs: left channel l0..l3, right r0..r3.
    float l0 = history_[0], l1 = history_[2], l2 = history_[4], l3 = history_[6];
    float r0 = history_[1], r1 = history_[3], r2 = history_[5], r3 = history_[7];
    double phase = phase_;
    int used = 0, made = 0;
    while (made < outFrames) {
      if (phase >= 1.0) {
        if (used == inFrames) break;
        l0 = l1, l1 = l2, l2 = l3, l3 = in[2 * used];
        r0 = r1, r1 = r2, r2 = r3, r3 = in[2 * used + 1];
        ++used;
        phase -= 1.0;
        continue;
      }
      const float t = static_cast<float>(phase);
      out[2 * made] = Interpolate(l0, l1, l2, l3, t);
      out[2 * made + 1] = Interpolate(r0, r1, r2, r3, t);
      ++made;
      phase += step_;
    }
    history_[0] = l0, history_[2] = l1, history_[4] = l2, history_[6] = l3;
    history_[1] = r0, history_[3] = r1, history_[5] = r2, history_[7] = r3;
    phase_ = phase;
    inFrames = used;
    outFrames = made;
  }

  int InputLatency() const override { return 2; }

 private:
  float history_[8];
  double phase_ = 3.0;
  double step_ = 1.0;
};

}  // namespace

std::unique_ptr<Resampler> MakeCubicResampler(int inRate, int outRate) {
  return std::make_unique<CubicResampler>(inRate, outRate);
}

}  // namespace platform
