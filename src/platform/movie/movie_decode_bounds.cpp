#include "platform/movie/movie_decode_bounds.h"

#include <algorithm>

namespace platform {
namespace {

// The border the decoder keeps around its luma planes, for motion vectors
// that point outside the frame; the chroma planes' is as subsampled.
constexpr int64_t kBorder = 16;
// The decoder's bytes per sample of its padded planes: three reference
// frames, and tables per block (about 2 bytes a sample of tokens, fragment
// records and offsets); measured for libtheora 1.1 from 320 x 240 to
// 3840 x 2160 in every sampling (5.7 to 5.9), rounded up.
constexpr int64_t kDecoderBytesPerSample = 6;
// The picture converted to ARGB twice: the frame being decoded and the image.
constexpr int64_t kPictureBytesPerPixel = 2 * 4;

int64_t PaddedPlane(int64_t width, int64_t height, int xShift, int yShift) {
  return ((width >> xShift) + 2 * (kBorder >> xShift)) * ((height >> yShift) + 2 * (kBorder >> yShift));
}

}  // namespace

int64_t MovieDecodeBytes(const MovieFrameSizes& sizes) {
  const int xShift = sizes.chroma == ChromaSampling::Full ? 0 : 1;
  const int yShift = sizes.chroma == ChromaSampling::Half ? 1 : 0;
  const int64_t samples = PaddedPlane(sizes.frameWidth, sizes.frameHeight, 0, 0) +
                          2 * PaddedPlane(sizes.frameWidth, sizes.frameHeight, xShift, yShift);
  return kDecoderBytesPerSample * samples + kPictureBytesPerPixel * sizes.pictureWidth * sizes.pictureHeight;
}

bool MovieDecodeAllowed(const MovieFrameSizes& sizes, std::string& error, int64_t room) {
  const int64_t bytes = MovieDecodeBytes(sizes);
  if (bytes > kMostMovieDecodeBytes) {
    error = "the movie's frames are too large to decode (" + std::to_string(sizes.pictureWidth) + " x " +
            std::to_string(sizes.pictureHeight) + " would take " + std::to_string(bytes >> 20) + " MiB, at most " +
            std::to_string(kMostMovieDecodeBytes >> 20) + " MiB)";
    return false;
  }
  if (bytes <= room) return true;
  error = "too many movies are open at once to decode this one too (" + std::to_string(sizes.pictureWidth) + " x " +
          std::to_string(sizes.pictureHeight) + " would take " + std::to_string(bytes >> 20) +
          " MiB; the open movies leave " + std::to_string(std::max<int64_t>(room, 0) >> 20) + " MiB)";
  return false;
}

}  // namespace platform
