/*
 * Makes test tones by synthesizing a sine and encoding it as Ogg Vorbis; a chained file is such
 * streams laid end to end.
 */
#include "vorbis_tones.h"

#include <stdexcept>

#include "builder/sound_writer.h"

namespace platform::testing {

std::vector<uint8_t> VorbisToneStream(const ToneLink& link, int channels, int rate, uint32_t serial) {
  ToneSpec tone;
  tone.hz = link.hz;
  // The half frame keeps a rounding error in the division from losing a frame: 1000 frames become
  // 1000.5 / rate seconds.
  tone.seconds = (link.frames + 0.5) / rate;  // exactly link.frames frames
  const std::vector<uint8_t> stream = WriteOggVorbis(SynthTone(tone, rate), rate, {}, {channels, serial});
  if (stream.empty()) throw std::invalid_argument("the Vorbis encoder refuses the layout");
  return stream;
}

std::vector<uint8_t> ChainedVorbisTones(const std::vector<ToneLink>& links, int channels, int rate) {
  std::vector<uint8_t> chained;
  // Serials count up from 1, as the links of a chain need different ones.
  uint32_t serial = 1;
  for (const ToneLink& link : links) {
    const std::vector<uint8_t> stream = VorbisToneStream(link, channels, rate, serial++);
    chained.insert(chained.end(), stream.begin(), stream.end());
  }
  return chained;
}

}  // namespace platform::testing
