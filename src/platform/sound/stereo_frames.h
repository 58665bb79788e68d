#pragma once
// Turning a decoder's channel layout into the mixer's stereo frames.
namespace platform {

// Writes `frames` frames of `channels` interleaved channels as stereo: mono
// goes to both sides, extra channels beyond the first two are dropped.
inline void ChannelsToStereo(const float* in, int channels, int frames, float* out) {
  for (int i = 0; i < frames; ++i) {
    const float left = in[i * channels];
    out[2 * i] = left;
    out[2 * i + 1] = channels > 1 ? in[i * channels + 1] : left;
  }
}

}  // namespace platform
