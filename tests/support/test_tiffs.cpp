/*
 * Writes TIFF files into memory through libtiff's client calls, and reads one back with libtiff's
 * own RGBA reader for comparison. The callbacks share a byte vector and a position, passed to them
 * as the client handle. For writing, the tags are set first; then a piece writer turns each strip
 * or tile into samples in file order, and libtiff compresses and places them. Closing the file
 * completes it, so the bytes are taken after that.
 */
#include "test_tiffs.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace render_testing {
namespace {

// A growing file in memory that libtiff writes through its client calls.
struct MemoryOut {
  Bytes bytes;
  // Where the next read or write starts; a seek may set it beyond the end of `bytes`.
  toff_t position = 0;
};

// Writing past the end grows the file, with zeros in a gap left by a seek. Writing inside it
// overwrites and keeps the length, as when libtiff goes back to fill in an offset.
tsize_t Write(thandle_t handle, tdata_t data, tsize_t size) {
  auto* out = static_cast<MemoryOut*>(handle);
  const size_t end = static_cast<size_t>(out->position) + static_cast<size_t>(size);
  if (out->bytes.size() < end) out->bytes.resize(end);
  std::memcpy(out->bytes.data() + out->position, data, static_cast<size_t>(size));
  out->position = end;
  return size;
}

// At the end this gives a short count or 0, which tells libtiff that the data has run out.
tsize_t Read(thandle_t handle, tdata_t data, tsize_t size) {
  auto* out = static_cast<MemoryOut*>(handle);
  if (out->position >= out->bytes.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), out->bytes.size() - out->position);
  std::memcpy(data, out->bytes.data() + out->position, n);
  out->position += n;
  return static_cast<tsize_t>(n);
}

// SEEK_SET takes the offset as it is. The offset type is unsigned, so a step back arrives as a
// huge value and the addition wraps round to the right place.
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* out = static_cast<MemoryOut*>(handle);
  if (whence == SEEK_CUR) offset += out->position;
  if (whence == SEEK_END) offset += out->bytes.size();
  out->position = offset;
  return offset;
}

// Nothing to release: the MemoryOut belongs to the function that opened the file.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryOut*>(handle)->bytes.size(); }
// Returning 0 says the file can't be mapped, so libtiff uses the read and seek calls instead.
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

uint16_t ExtraSampleKind(TiffAlpha alpha) {
  switch (alpha) {
    case TiffAlpha::Premultiplied: return EXTRASAMPLE_ASSOCALPHA;
    case TiffAlpha::Straight: return EXTRASAMPLE_UNASSALPHA;
    default: return EXTRASAMPLE_UNSPECIFIED;
  }
}

// The colour kind is checked before the sample count, as a palette image with one sample would
// otherwise pass for grey.
uint16_t Photometric(const TiffLayout& layout) {
  if (layout.colour == TiffColour::Palette) return PHOTOMETRIC_PALETTE;
  if (layout.colour == TiffColour::YCbCr) return PHOTOMETRIC_YCBCR;
  return layout.samples <= 2 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
}

// The tag names the corner where the first stored row and column belong: bottomUp alone gives
// bottom left. It must agree with the flips in PixelAt, or a reader would show the image turned
// over.
uint16_t Orientation(const TiffLayout& layout) {
  if (layout.mirrored) return layout.bottomUp ? ORIENTATION_BOTRIGHT : ORIENTATION_TOPRIGHT;
  return layout.bottomUp ? ORIENTATION_BOTLEFT : ORIENTATION_TOPLEFT;
}

// Sample `s` of the ARGB word `p` as the layout stores it.
uint8_t SampleOf(uint32_t p, const TiffLayout& layout, int s) {
  // Reordered to red, green, blue, alpha: 80112233 gives 11, 22, 33, 80.
  const uint8_t channels[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                               static_cast<uint8_t>(p >> 24)};
  if (layout.samples <= 2) return s == 0 ? channels[1] : channels[3];
  return channels[s];
}

// Writes the samples of a piece of the file: its rows [top, bottom) and
// columns [left, right), of one plane or (plane -1) every sample
// interleaved. Places past the image are zero.
class PieceWriter {
 public:
  PieceWriter(const platform::FrameBuffer& pixels, const TiffLayout& layout) : pixels_(pixels), layout_(layout) {}

  // Maps a place in the file to a place in the image: with 4 rows stored bottom first, file row 0
  // is image row 3. The bounds are tested before the flip, as the unsigned subtraction would wrap
  // for a row past the end.
  uint32_t PixelAt(uint32_t fileRow, uint32_t column) const {
    const auto width = static_cast<uint32_t>(pixels_.width), height = static_cast<uint32_t>(pixels_.height);
    if (fileRow >= height || column >= width) return 0;
    const uint32_t y = layout_.bottomUp ? height - 1 - fileRow : fileRow;
    const uint32_t x = layout_.mirrored ? width - 1 - column : column;
    return pixels_.pixels[static_cast<size_t>(y) * width + x];
  }

  Bytes Samples(uint32_t top, uint32_t bottom, uint32_t left, uint32_t right, int plane) const {
    if (layout_.colour == TiffColour::YCbCr) return Blocks(top, bottom, left, right);
    Bytes out;
    for (uint32_t r = top; r < bottom; ++r) {
      for (uint32_t c = left; c < right; ++c) {
        const uint32_t p = PixelAt(r, c);
        // Plane -1 runs through all samples of the pixel; plane 2 runs through sample 2 alone.
        for (int s = plane < 0 ? 0 : plane; s < (plane < 0 ? layout_.samples : plane + 1); ++s) {
          const uint8_t v = SampleOf(p, layout_, s);
          out.push_back(v);
          // The same byte twice scales 8 bits to the full 16-bit range, FF to FFFF, and reads
          // alike in either byte order.
          if (layout_.bitsPerSample == 16) out.push_back(v);
        }
      }
    }
    return out;
  }

 private:
  // 2 x 2 blocks: four luma samples, then the two chroma samples.
  Bytes Blocks(uint32_t top, uint32_t bottom, uint32_t left, uint32_t right) const {
    Bytes out;
    // Odd sizes round up to whole blocks: 5 x 3 pixels make 3 x 2 blocks of 6 bytes, 36 in all,
    // with zero luma outside the image. A piece should start on an even row and column to keep the
    // blocks aligned.
    for (uint32_t r = top; r < bottom; r += 2) {
      for (uint32_t c = left; c < right; c += 2) {
        for (const uint32_t p : {PixelAt(r, c), PixelAt(r, c + 1), PixelAt(r + 1, c), PixelAt(r + 1, c + 1)}) {
          out.push_back(static_cast<uint8_t>(p >> 8));
        }
        // A block's first pixel lies inside the image even when its neighbours don't, so edge
        // blocks still get real chroma.
        const uint32_t first = PixelAt(r, c);
        out.push_back(static_cast<uint8_t>(first));
        out.push_back(static_cast<uint8_t>(first >> 16));
      }
    }
    return out;
  }

  // Both are references, so the frame and the layout must outlive the writer.
  const platform::FrameBuffer& pixels_;
  const TiffLayout& layout_;
};

}  // namespace

Bytes EncodeTiff(const platform::FrameBuffer& pixels, const TiffLayout& layout) {
  MemoryOut out;
  // libtiff keeps the address of `out` and hands it to each callback, so `out` must stay put until
  // TIFFClose. The name is just a label.
  TIFF* tiff = TIFFClientOpen("memory", "w", &out, Read, Write, Seek, Close, Size, Map, Unmap);
  if (!tiff) return {};
  const auto width = static_cast<uint32_t>(pixels.width), height = static_cast<uint32_t>(pixels.height);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, Photometric(layout));
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, Orientation(layout));
  // Marks the one sample beyond the colours. With TiffAlpha::None the tag is left out, though the
  // sample is still written.
  if ((layout.samples == 2 || layout.samples == 4) && layout.alpha != TiffAlpha::None) {
    const uint16_t kind = ExtraSampleKind(layout.alpha);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  std::vector<uint16_t> red(256), green(256), blue(256);
  if (layout.colour == TiffColour::Palette) {
    for (int i = 0; i < 256; ++i) {
      // Colour map entries have 16 bits, and times 257 stretches 255 to 65535. For index 40 blue
      // is 280 % 256 = 24, stored as 6168.
      red[i] = static_cast<uint16_t>(i * 257);
      green[i] = static_cast<uint16_t>((255 - i) * 257);
      blue[i] = static_cast<uint16_t>((i * 7 % 256) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  if (layout.colour == TiffColour::YCbCr) TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
  const PieceWriter writer(pixels, layout);
  const int planes = layout.separatePlanes ? layout.samples : 1;
  if (layout.tileSide > 0) {
    const auto side = static_cast<uint32_t>(layout.tileSide);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
    for (uint32_t y = 0; y < height; y += side) {
      for (uint32_t x = 0; x < width; x += side) {
        for (int plane = 0; plane < planes; ++plane) {
          // A tile is full size even at the edge: 20 columns with side 16 need a second tile for
          // columns 16 to 31, zero from 20 on.
          Bytes piece = writer.Samples(y, y + side, x, x + side, layout.separatePlanes ? plane : -1);
          TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, x, y, 0, static_cast<uint16_t>(plane)), piece.data(),
                               static_cast<tmsize_t>(piece.size()));
        }
      }
    }
  } else {
    const uint32_t rows = layout.rowsPerStrip > 0 ? static_cast<uint32_t>(layout.rowsPerStrip) : height;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    for (uint32_t y = 0; y < height; y += rows) {
      for (int plane = 0; plane < planes; ++plane) {
        // The last strip, unlike a tile, is cut to the image: 10 rows in strips of 4 give 4, 4 and
        // 2.
        Bytes piece = writer.Samples(y, std::min(y + rows, height), 0, width, layout.separatePlanes ? plane : -1);
        TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, y, static_cast<uint16_t>(plane)), piece.data(),
                              static_cast<tmsize_t>(piece.size()));
      }
    }
  }
  // Closing writes what libtiff still holds, the directory included, through the callbacks, so it
  // must come before the bytes are moved out.
  TIFFClose(tiff);
  return std::move(out.bytes);
}

platform::FrameBuffer WholeImageReference(const Bytes& file) {
  // MemoryOut owns its bytes, so this works on a copy and the caller's file stays untouched.
  MemoryOut in{file, 0};
  TIFF* tiff = TIFFClientOpen("memory", "r", &in, Read, Write, Seek, Close, Size, Map, Unmap);
  if (!tiff) return {};
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  platform::FrameBuffer frame(static_cast<int>(width), static_cast<int>(height), 0);
  // The last argument makes libtiff stop at the first error, so a damaged file fails here rather
  // than giving a partial image.
  const bool read = TIFFReadRGBAImageOriented(tiff, width, height, frame.pixels.data(), ORIENTATION_TOPLEFT, 1) != 0;
  TIFFClose(tiff);
  if (!read) return {};
  // libtiff packs red in the low byte and blue in the third; swapping them gives ARGB: 80332211
  // becomes 80112233. Alpha and green stay in place.
  for (uint32_t& p : frame.pixels) p = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
  return frame;
}

}  // namespace render_testing
