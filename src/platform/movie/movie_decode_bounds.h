#pragma once
// What a movie's decode holds for its frame size, told from its header
// before anything is decoded: the decoder's three reference frames of every
// plane (each with a border of 16 luma pixels), its tables per 8x8 block,
// and the picture converted for drawing twice (the frame being decoded and
// the image drawn). A header of a few KB can ask for a frame of 8191 x 8191
// in 4:4:4, which would take over a GB; the movie is refused instead.
#include <cstdint>
#include <string>

namespace platform {

// How the chroma planes of a Theora frame are sampled.
enum class ChromaSampling { Half, HalfAcross, Full };  // 4:2:0, 4:2:2, 4:4:4

struct MovieFrameSizes {
  int64_t frameWidth = 0, frameHeight = 0;  // the coded frame
  int64_t pictureWidth = 0, pictureHeight = 0;
  ChromaSampling chroma = ChromaSampling::Half;
};

// The most a movie's decode may hold: what the largest still image holds
// (kMaxImagePixels in ARGB). A 4K movie takes about 136 MiB in 4:2:0 and
// 209 MiB in 4:4:4, one of 1920 x 1080 about 35 MiB in 4:2:0; a 5K one
// (5120 x 2880) 241 MiB in 4:2:0 but 284 in 4:2:2 and 370 in 4:4:4, which
// are refused.
inline constexpr int64_t kMostMovieDecodeBytes = int64_t{256} << 20;

// The most the decodes of all the movies open at once may hold: five
// movies at the bound above, so five movies of any size that plays play at
// once (3840 x 2160: six in 4:4:4, nine in 4:2:0; 1920 x 1080: 23 to 37).
// A game that opens movie after movie, each a few KB declaring large
// frames, cannot multiply the bound above past 1.25 GiB.
inline constexpr int64_t kMostMoviesDecodeBytes = 5 * kMostMovieDecodeBytes;

// The bytes the decode of a movie of `sizes` holds, as estimated above.
int64_t MovieDecodeBytes(const MovieFrameSizes& sizes);

// False and the reason in `error` when the decode would hold more than
// kMostMovieDecodeBytes, or more than `room` (what the movies open already
// leave of kMostMoviesDecodeBytes).
bool MovieDecodeAllowed(const MovieFrameSizes& sizes, std::string& error, int64_t room = kMostMovieDecodeBytes);

}  // namespace platform
