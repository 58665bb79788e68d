// The windowed-sinc resampler, from speexdsp.
#include <speex/speex_resampler.h>

#include "platform/sound/resampler.h"

namespace platform {
namespace {

// Quality 3 (a 48-tap filter): clean for music; few voices use it.
constexpr int kQuality = 3;

// Owns one two-channel speexdsp state, hence no copying. After a refused construction the state is
// null, and the methods do nothing or answer zero.
class SincResampler final : public Resampler {
 public:
  SincResampler(int inRate, int outRate) {
    int error = 0;
    state_ = speex_resampler_init(2, static_cast<spx_uint32_t>(inRate), static_cast<spx_uint32_t>(outRate), kQuality,
                                  &error);
    if (state_ != nullptr && error != RESAMPLER_ERR_SUCCESS) {
      speex_resampler_destroy(state_);
      state_ = nullptr;
    }
    // Starts reading half a filter in, so that the first output lines up with the first input
    // instead of following a stretch of silence.
    if (state_ != nullptr) speex_resampler_skip_zeros(state_);
  }
  ~SincResampler() override {
    if (state_ != nullptr) speex_resampler_destroy(state_);
  }
  SincResampler(const SincResampler&) = delete;
  SincResampler& operator=(const SincResampler&) = delete;

  void SetRates(int inRate, int outRate) override {
    // The filter's history survives the change, which keeps the signal unbroken.
    if (state_ != nullptr)
      speex_resampler_set_rate(state_, static_cast<spx_uint32_t>(inRate), static_cast<spx_uint32_t>(outRate));
  }

  void Restart() override {
    if (state_ == nullptr) return;
    speex_resampler_reset_mem(state_);
    speex_resampler_skip_zeros(state_);
  }

  void Process(const float* in, int& inFrames, float* out, int& outFrames) override {
    if (state_ == nullptr) {
      inFrames = outFrames = 0;
      return;
    }
    // Lengths count frames, not floats: 512 stands for 1024 floats. The call overwrites both with
    // what it used and made, and either may fall short of the request.
    spx_uint32_t inLength = static_cast<spx_uint32_t>(inFrames);
    spx_uint32_t outLength = static_cast<spx_uint32_t>(outFrames);
    speex_resampler_process_interleaved_float(state_, in, &inLength, out, &outLength);
    inFrames = static_cast<int>(inLength);
    outFrames = static_cast<int>(outLength);
  }

  // With 48 taps this is 24 frames; going from 96000 to 48000 doubles the filter and gives 48, so
  // the answer can change after SetRates.
  int InputLatency() const override { return state_ == nullptr ? 0 : speex_resampler_get_input_latency(state_); }

 private:
  SpeexResamplerState* state_ = nullptr;
};

}  // namespace

std::unique_ptr<Resampler> MakeSincResampler(int inRate, int outRate) {
  return std::make_unique<SincResampler>(inRate, outRate);
}

}  // namespace platform
