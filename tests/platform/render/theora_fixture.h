#pragma once
// Small Ogg Theora movies made in the test with libtheora's encoder: each
// frame one flat colour, so decoded pixels can be checked. A movie may carry
// a Vorbis sound track (libvorbis's encoder), its pages multiplexed with the
// picture's in time order, as a muxer writes them.
#include <cstdint>
#include <vector>

namespace render_testing {

// Sound tracks broken on purpose, with pages that are still sound Ogg pages.
enum class SoundDamage {
  None,
  GarbageSetup,  // the third Vorbis header is noise: the track cannot be opened
  GarbageAudio,  // every audio packet is noise
};

struct MovieLayout {
  int width = 160, height = 120;  // the picture; the coded frame is rounded up to 16
  int framesPerSecond = 10;
  // Only the first frame is a key frame (else one at least every 4): the left
  // quarter of every frame then holds the same grey pattern, so that the
  // encoder never finds a key frame cheaper than the change of colour.
  bool oneKeyFrame = false;
  std::vector<uint32_t> frameColours;  // 0xRRGGBB per frame
  std::vector<float> sound;            // mono samples of the sound track; none when empty
  int soundRate = 44100;
  SoundDamage soundDamage = SoundDamage::None;
  std::vector<uint8_t> soundSetup;  // a Vorbis setup header in place of the encoder's, when not empty
};

std::vector<uint8_t> EncodeTheoraMovie(const MovieLayout& layout);

// The Ogg serial number of the sound track EncodeTheoraMovie writes.
constexpr int kSoundTrackSerial = 5678;
// The pages of the sound track of `movie` (made by EncodeTheoraMovie), one
// after another as they stand in it: an Ogg Vorbis file of the track.
std::vector<uint8_t> SoundTrackPages(const std::vector<uint8_t>& movie);

// The sizes a Theora identification header holds, as it stores them: the
// coded frame in 16-pixel macroblocks, the picture, and its offsets from the
// frame's left and bottom edges.
struct TheoraSizes {
  int macroblocksAcross = 10, macroblocksDown = 8;
  int pictureWidth = 160, pictureHeight = 120;
  int pictureX = 0, pictureYFromBottom = 8;
  int pixelFormat = 0;  // 0 4:2:0, 2 4:2:2, 3 4:4:4
};

// `movie` (made by EncodeTheoraMovie, its video's header on the first page)
// with its identification header giving `sizes`, the page's checksum made
// again: a movie whose frames were coded for other sizes.
std::vector<uint8_t> WithTheoraSizes(std::vector<uint8_t> movie, const TheoraSizes& sizes);

}  // namespace render_testing
