#include "platform/sound/opus_stereo.h"

#include <algorithm>

namespace platform {
namespace {

// Weights to the left and right of each channel, in the channel order of
// the layouts (front left, centre, front right, then side or rear pairs,
// a rear centre and the low frequencies last). A front channel goes to its
// side at weight w, the centre and the low frequencies to both at w/sqrt(2),
// a side or rear channel to its side at w*cos(30 deg) and to the other at
// w*sin(30 deg), a rear centre to both at w*cos(30 deg)/sqrt(2). Each side's
// weights add up to 1 for three and four channels, and to 2 from five on,
// where most of a mix lies in the front and 1 would sound too quiet. The
// weights are rounded to four places, as they have always been played.
constexpr float kWeights[6][8][2] = {
    // 3.0: L C R
    {{0.5858f, 0.0f}, {0.4142f, 0.4142f}, {0.0f, 0.5858f}},
    // quadraphonic: FL FR RL RR
    {{0.4226f, 0.0f}, {0.0f, 0.4226f}, {0.366f, 0.2114f}, {0.2114f, 0.366f}},
    // 5.0: FL C FR RL RR
    {{0.651f, 0.0f}, {0.46f, 0.46f}, {0.0f, 0.651f}, {0.5636f, 0.3254f}, {0.3254f, 0.5636f}},
    // 5.1: FL C FR RL RR LFE
    {{0.529f, 0.0f}, {0.3741f, 0.3741f}, {0.0f, 0.529f}, {0.4582f, 0.2645f}, {0.2645f, 0.4582f}, {0.3741f, 0.3741f}},
    // 6.1: FL C FR SL SR RC LFE
    {{0.4553f, 0.0f},
     {0.322f, 0.322f},
     {0.0f, 0.4553f},
     {0.3943f, 0.2277f},
     {0.2277f, 0.3943f},
     {0.2788f, 0.2788f},
     {0.322f, 0.322f}},
    // 7.1: FL C FR SL SR RL RR LFE
    {{0.3886f, 0.0f},
     {0.2748f, 0.2748f},
     {0.0f, 0.3886f},
     {0.3366f, 0.1943f},
     {0.1943f, 0.3366f},
     {0.3366f, 0.1943f},
     {0.1943f, 0.3366f},
     {0.2748f, 0.2748f}},
};

}  // namespace

void OpusFramesToStereo(const float* frames, int channels, int count, float* stereo) {
  if (channels == 1) {
    for (int i = 0; i < count; ++i) stereo[2 * i] = stereo[2 * i + 1] = frames[i];
    return;
  }
  if (channels == 2) {
    std::copy(frames, frames + 2 * count, stereo);
    return;
  }
  const auto& weights = kWeights[channels - 3];
  for (int i = 0; i < count; ++i) {
    // Summed channel by channel in their order, so that the sums round as they always have.
    float left = 0;
    float right = 0;
    for (int c = 0; c < channels; ++c) {
      left += weights[c][0] * frames[channels * i + c];
      right += weights[c][1] * frames[channels * i + c];
    }
    stereo[2 * i] = left;
    stereo[2 * i + 1] = right;
  }
}

}  // namespace platform
