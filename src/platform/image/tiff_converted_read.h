#pragma once
// Reads a TIFF of any layout that libtiff's conversion routines take
// (palette, grey with alpha, YCbCr, 16-bit samples, separate planes, tiles,
// any orientation) into premultiplied ARGB, a piece at a time: a small strip
// whole, a large strip a few rows at a time, a tile at a time. Only the
// image library's own files use it.
#include <cstdint>
#include <span>
#include <string>

#include "platform/image/tiff_in_memory.h"
#include "platform/window/frame.h"

namespace platform {

// How large the pieces may be.
struct TiffPieceBounds {
  // A strip of at most this many decoded bytes (its planes together) is
  // read whole: real files keep strips of a few kilobytes. A larger one is
  // read a few rows at a time.
  int64_t wholeStripBytes = int64_t{1} << 20;
  // The most one tile (its planes together) or one group of rows may take:
  // a tile of 4096 x 4096 pixels at 8 bytes a pixel. A file whose pieces
  // are larger is refused.
  int64_t largestPieceBytes = int64_t{128} << 20;
};

// Decodes the image of `file` into `frame`, which has the image's size,
// asking before each piece whether a termination signal stops the decode.
// `bytes` are the file's: a file of separate planes in large strips is read
// by one reader per plane. False with a reason in `error`.
bool ReadConvertedTiff(const TiffInMemory& file, std::span<const uint8_t> bytes, FrameBuffer& frame,
                       std::string& error, const TiffPieceBounds& bounds = {});

}  // namespace platform
