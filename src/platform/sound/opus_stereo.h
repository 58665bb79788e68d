#pragma once
// Decoded Ogg Opus frames as stereo: mono doubled, stereo as it is, and the
// named layouts of 3 to 8 channels mixed down by a fixed table.
namespace platform {

// `frames` frames of `channels` (1 to 8) interleaved channels into `stereo`.
void OpusFramesToStereo(const float* frames, int channels, int count, float* stereo);

}  // namespace platform
