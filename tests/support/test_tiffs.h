#pragma once
// TIFF files made in memory with libtiff, in strips of a given height (or
// one strip) or in tiles, plain or deflated, in the layouts a decoder meets:
// grey, grey with alpha, RGB, RGBA, palette and subsampled YCbCr, 8 or 16
// bits a sample, interleaved or in separate planes, top or bottom row first,
// left or right column first;
// for the decoder's tests and benchmarks.
#include "test_images.h"

namespace render_testing {

enum class TiffAlpha { None, Unspecified, Premultiplied, Straight };

// How the colour is stored: as the samples say (grey or RGB), as an index
// into a palette, or as luma and chroma (YCbCr, chroma shared by 2 x 2
// pixels; interleaved, 8 bits).
enum class TiffColour { Direct, Palette, YCbCr };

struct TiffLayout {
  int samples = 4;                  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and an extra sample
  TiffAlpha alpha = TiffAlpha::Straight;  // how the extra sample is marked
  int rowsPerStrip = 0;             // 0: the whole image in one strip
  bool deflate = true;              // otherwise uncompressed
  bool bottomUp = false;            // rows stored bottom first, as the orientation tag says
  int bitsPerSample = 8;            // 8, or 16 (each value v written as v * 257)
  bool separatePlanes = false;      // each sample in a plane of its own
  TiffColour colour = TiffColour::Direct;
  int tileSide = 0;                 // 0: strips; otherwise square tiles of this side (a multiple of 16)
  bool mirrored = false;            // columns stored right first, as the orientation tag says
};

// `pixels` are ARGB words whose channels are written as they are (grey and
// a palette index take the green channel; luma the green, chroma the blue
// and red of a block's first pixel); a straight-alpha layout takes them as
// straight alpha. A palette maps index i to red i, green 255 - i, blue 7i.
Bytes EncodeTiff(const platform::FrameBuffer& pixels, const TiffLayout& layout);

// The reference for a decode: libtiff's RGBA reader over the whole image at
// once, in premultiplied ARGB, top row first. Empty when it fails.
platform::FrameBuffer WholeImageReference(const Bytes& file);

}  // namespace render_testing
