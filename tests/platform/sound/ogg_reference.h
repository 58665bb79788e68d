#pragma once
// What the reference libraries (libvorbisfile, libopusfile, on the machine
// the test runs on) play of an Ogg file, as the kit's decoders gave it when
// they were those libraries: the length the library reports, every sample of
// a read from the open to where the library's reads end (stereo: a mono
// sound on both sides, of more channels the first two for Vorbis and the
// library's own mix for Opus), the loop tags of its comments, and the samples
// after each of some seeks. The same for a kit decoder, to compare.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/decoder.h"

namespace testing_support {

struct SeekPlay {
  int64_t frame = 0;
  bool done = false;
  std::vector<float> stereo;  // what a read after the seek gives, up to kSeekFrames unless asked otherwise
};

struct OggPlay {
  bool opened = false;
  int channels = 0;
  int64_t frames = 0;  // the reported length
  std::vector<int64_t> linkStarts;  // the reference's: where each link of a chained file starts
  int64_t loopStart = 0;
  int64_t loopLength = 0;
  std::vector<float> whole;  // stereo, read from the open to the end
  std::vector<SeekPlay> seeks;
};

inline constexpr int kSeekFrames = 3000;

enum class OggCodec { Vorbis, Opus };

// After each seek, up to `framesAfterSeek` frames are read.
OggPlay PlayReference(OggCodec codec, const std::vector<uint8_t>& bytes, const std::vector<int64_t>& seeks,
                      int64_t framesAfterSeek = kSeekFrames);
// `decoder` as opened (nullptr for a refusal), played the same way.
OggPlay PlayDecoder(platform::Decoder* decoder, const std::vector<int64_t>& seeks,
                    int64_t framesAfterSeek = kSeekFrames);

}  // namespace testing_support
