/*
 * Wraps one speexdsp stereo resampler in a heap-held state, made only when the library accepts the
 * rates. Without it, rate changes and restarts do nothing and processing reports no frames used or
 * made, so a failed construction shows as a lack of progress. The destructor frees the library's
 * state before the struct that points to it.
 */
#include "platform/sound/resampler.h"

#include <speex/speex_resampler.h>

namespace platform {
namespace {

// Quality 2 (a 32-tap filter) keeps 32 voices within a small share of a core
// and still sounds clean for game music and effects.
constexpr int kQuality = 2;

}  // namespace

struct Resampler::State {
  SpeexResamplerState* speex;
};

Resampler::Resampler(int inRate, int outRate) {
  int error = 0;
  SpeexResamplerState* speex = speex_resampler_init(2, static_cast<spx_uint32_t>(inRate),
                                                    static_cast<spx_uint32_t>(outRate), kQuality, &error);
  if (speex != nullptr && error == RESAMPLER_ERR_SUCCESS) {
    state_ = new State{speex};
    speex_resampler_skip_zeros(speex);
  } else if (speex != nullptr) {
    speex_resampler_destroy(speex);
  }
}

Resampler::~Resampler() {
  if (state_ != nullptr) {
    speex_resampler_destroy(state_->speex);
    delete state_;
  }
}

void Resampler::SetRates(int inRate, int outRate) {
  if (state_ != nullptr)
    speex_resampler_set_rate(state_->speex, static_cast<spx_uint32_t>(inRate), static_cast<spx_uint32_t>(outRate));
}

void Resampler::Restart() {
  if (state_ == nullptr) return;
  speex_resampler_reset_mem(state_->speex);
  // Resetting the memory also undoes the skip made at construction; without a new one the output
  // would begin with the filter's delay as silence.
  speex_resampler_skip_zeros(state_->speex);
}

void Resampler::Process(const float* in, int& inFrames, float* out, int& outFrames) {
  if (state_ == nullptr) {
    inFrames = outFrames = 0;
    return;
  }
  spx_uint32_t inLen = static_cast<spx_uint32_t>(inFrames);
  spx_uint32_t outLen = static_cast<spx_uint32_t>(outFrames);
  speex_resampler_process_interleaved_float(state_->speex, in, &inLen, out, &outLen);
  inFrames = static_cast<int>(inLen);
  outFrames = static_cast<int>(outLen);
}

int Resampler::InputLatency() const {
  // Half the filter length: 16 frames for 32 taps, more when inRate exceeds outRate, since the
  // filter is lengthened then.
  return state_ == nullptr ? 0 : speex_resampler_get_input_latency(state_->speex);
}

}  // namespace platform
