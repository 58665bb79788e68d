#pragma once
// Helpers for the renderer's tests: image files made in the test (a small
// PNG chunk writer, BMP bytes, ImageMagick's convert when it is installed),
// random premultiplied images, and pixel comparisons.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/frame.h"

namespace render_testing {

using Bytes = std::vector<uint8_t>;

struct PngLayout {
  int width = 1, height = 1;
  int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bitDepth = 8;
  Bytes samples;  // unfiltered rows, packed as the colour type and depth say
  Bytes palette;  // RGB triples (colour type 3)
  Bytes transparency;  // tRNS chunk contents, when not empty
  Bytes zlibTail;      // bytes the compressed stream holds after the last row
  int zlibLevel = -1;  // zlib's compression level (0: stored, the packed size near the raw)
  // Chunks written as they are before IDAT (type, contents).
  std::vector<std::pair<std::string, Bytes>> extraChunks;
};
Bytes EncodePng(const PngLayout& layout);

// A BMP of 24 or 32 bits per pixel from ARGB words (straight alpha), written
// bottom-up with the 40-byte header.
Bytes EncodeBmp(const platform::FrameBuffer& pixels, int bitsPerPixel);

// A paletted BMP with the 40-byte header, its pixel data given as it is
// stored (rows bottom-up, or the codes of RLE8 and RLE4).
struct PalettedBmpLayout {
  int bits = 8;              // 1, 4 or 8
  uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4
  int width = 1, height = 1;
  uint32_t countField = 0;   // the header's palette count (0: the full palette)
  Bytes colours;             // the palette, 4 bytes an entry: blue, green, red, 0
};
Bytes EncodePalettedBmp(const PalettedBmpLayout& layout, const Bytes& data);

// Runs ImageMagick's convert with `arguments` and reads back the output file
// named by `outputName` (its extension picks the format). nullopt when
// convert is missing or fails.
std::optional<Bytes> RunConvert(const std::string& arguments, const std::string& outputName);

// Premultiplied random pixels; about a quarter are opaque, some are fully
// transparent, the rest translucent.
platform::FrameBuffer RandomImage(int width, int height, uint32_t seed);

// The first differing pixel as text, or empty when the frames are equal.
std::string FirstDifference(const platform::FrameView& a, const platform::FrameView& b);
// The largest difference of one channel between two frames of equal size.
int MaxChannelDifference(const platform::FrameView& a, const platform::FrameView& b);

std::string Hex(uint32_t pixel);

}  // namespace render_testing
