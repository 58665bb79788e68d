#pragma once
// Takes the frames libvorbis has decoded out of its synthesis state as
// interleaved stereo (a mono sound on both sides, of more channels the first
// two), dropping first the frames a seek asked to pass over. One loop for the
// sound files' decoder and the movies' sound track.
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>

#include "platform/sound/frame_count.h"

namespace platform {

// Writes up to `frames` stereo frames and returns how many. `dsp` and
// `info` are read anew after each packet fed, which may set the library up
// for the next link of a chained file. `position`
// counts the frames given or dropped, `skip` those still to drop.
// `room()` tells how many frames may still be given (0 ends the read);
// `feedNext()` gives the library its next packet, false at the end.
template <class Room, class FeedNext>
int DrainVorbisPcm(vorbis_dsp_state& dsp, const vorbis_info& info, float* stereo, int frames, int64_t& position,
                   int64_t& skip, Room&& room, FeedNext&& feedNext) {
  int written = 0;
  while (written < frames) {
    const int64_t left = room();
    if (left <= 0) break;
    float** pcm = nullptr;
    const int ready = vorbis_synthesis_pcmout(&dsp, &pcm);
    if (ready <= 0) {
      if (!feedNext()) break;
      continue;
    }
    if (skip > 0) {
      const int dropped = static_cast<int>(std::min<int64_t>(ready, skip));
      vorbis_synthesis_read(&dsp, dropped);
      skip -= dropped;
      position = SaturatingAdd(position, dropped);
      continue;
    }
    const int taken = static_cast<int>(std::min<int64_t>({int64_t{ready}, int64_t{frames - written}, left}));
    const int right = info.channels > 1 ? 1 : 0;
    for (int i = 0; i < taken; ++i) {
      stereo[2 * (written + i)] = pcm[0][i];
      stereo[2 * (written + i) + 1] = pcm[right][i];
    }
    vorbis_synthesis_read(&dsp, taken);
    written += taken;
    position = SaturatingAdd(position, taken);
  }
  return written;
}

}  // namespace platform
