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
  toff_t position = 0;
};

tsize_t Write(thandle_t handle, tdata_t data, tsize_t size) {
  auto* out = static_cast<MemoryOut*>(handle);
  const size_t end = static_cast<size_t>(out->position) + static_cast<size_t>(size);
  if (out->bytes.size() < end) out->bytes.resize(end);
  std::memcpy(out->bytes.data() + out->position, data, static_cast<size_t>(size));
  out->position = end;
  return size;
}

tsize_t Read(thandle_t handle, tdata_t data, tsize_t size) {
  auto* out = static_cast<MemoryOut*>(handle);
  if (out->position >= out->bytes.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), out->bytes.size() - out->position);
  std::memcpy(data, out->bytes.data() + out->position, n);
  out->position += n;
  return static_cast<tsize_t>(n);
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* out = static_cast<MemoryOut*>(handle);
  if (whence == SEEK_CUR) offset += out->position;
  if (whence == SEEK_END) offset += out->bytes.size();
  out->position = offset;
  return offset;
}

int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryOut*>(handle)->bytes.size(); }
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

uint16_t ExtraSampleKind(TiffAlpha alpha) {
  switch (alpha) {
    case TiffAlpha::Premultiplied: return EXTRASAMPLE_ASSOCALPHA;
    case TiffAlpha::Straight: return EXTRASAMPLE_UNASSALPHA;
    default: return EXTRASAMPLE_UNSPECIFIED;
  }
}

}  // namespace

Bytes EncodeTiff(const platform::FrameBuffer& pixels, const TiffLayout& layout) {
  MemoryOut out;
  TIFF* tiff = TIFFClientOpen("memory", "w", &out, Read, Write, Seek, Close, Size, Map, Unmap);
  if (!tiff) return {};
  const auto width = static_cast<uint32_t>(pixels.width), height = static_cast<uint32_t>(pixels.height);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.bottomUp ? ORIENTATION_BOTLEFT : ORIENTATION_TOPLEFT);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip > 0 ? static_cast<uint32_t>(layout.rowsPerStrip) : height);
  if (layout.samples == 4 && layout.alpha != TiffAlpha::None) {
    const uint16_t kind = ExtraSampleKind(layout.alpha);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * layout.samples);
  for (uint32_t r = 0; r < height; ++r) {
    const uint32_t y = layout.bottomUp ? height - 1 - r : r;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels.pixels[static_cast<size_t>(y) * width + x];
      uint8_t* at = row.data() + static_cast<size_t>(x) * layout.samples;
      const uint8_t channels[4] = {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                                   static_cast<uint8_t>(p >> 24)};
      if (layout.samples == 1) {
        at[0] = channels[1];
      } else {
        std::copy(channels, channels + layout.samples, at);
      }
    }
    TIFFWriteScanline(tiff, row.data(), r, 0);
  }
  TIFFClose(tiff);
  return std::move(out.bytes);
}

}  // namespace render_testing
