// Our own BMP reader: 1, 4 and 8-bit palettes (plain, RLE8 and RLE4), 16,
// 24 and 32-bit pixels (plain or with bit masks), bottom-up or top-down.
// Every read is checked against the end of the data.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "platform/image/format_decoders.h"

namespace platform {
namespace {

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
  uint8_t U8(size_t offset) const { return bytes_[offset]; }
  uint16_t U16(size_t offset) const { return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8); }
  uint32_t U32(size_t offset) const { return U16(offset) | static_cast<uint32_t>(U16(offset + 2)) << 16; }
  size_t size() const { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
};

// A channel given by a bit mask, scaled to 0..255.
struct MaskChannel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit MaskChannel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t Extract(uint32_t value) const {
    if (!mask) return 0;
    const uint32_t v = (value & mask) >> shift;
    return max == 255 ? v : static_cast<uint32_t>((uint64_t{v} * 255 + max / 2) / max);
  }
};

struct BmpHeader {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kRgb;
  size_t pixelOffset = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<uint32_t> palette;    // opaque ARGB
};

bool Fail(std::string& error, const std::string& reason) {
  error = "damaged BMP: " + reason;
  return false;
}

bool ReadHeader(const ByteReader& in, BmpHeader& h, std::string& error) {
  if (!in.Has(0, 18)) return Fail(error, "file is too short");
  h.pixelOffset = in.U32(10);
  const uint32_t infoSize = in.U32(14);
  if (infoSize < 12 || !in.Has(14, infoSize)) return Fail(error, "header is cut off");
  int64_t width = 0, height = 0;
  size_t paletteEntrySize = 4;
  uint32_t paletteCount = 0;
  if (infoSize == 12) {  // the oldest header: 16-bit sizes, 3-byte palette entries
    width = in.U16(18);
    height = static_cast<int16_t>(in.U16(20));
    h.bitsPerPixel = in.U16(24);
    paletteEntrySize = 3;
  } else {
    if (infoSize < 40) return Fail(error, "unknown header size " + std::to_string(infoSize));
    width = static_cast<int32_t>(in.U32(18));
    height = static_cast<int32_t>(in.U32(22));
    h.bitsPerPixel = in.U16(28);
    h.compression = in.U32(30);
    paletteCount = in.U32(46);
  }
  h.topDown = height < 0;
  if (height < 0) height = -height;
  if (width < 0) return Fail(error, "negative width");
  if (!ImageSizeAllowed(width, height, error)) return false;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);

  size_t afterHeader = 14 + infoSize;
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    const int maskCount = h.compression == kAlphaBitFields ? 4 : 3;
    // With the 40-byte header the masks follow it; larger headers hold them.
    const size_t at = infoSize == 40 ? afterHeader : 54;
    if (!in.Has(at, 4 * maskCount)) return Fail(error, "bit masks are cut off");
    for (int i = 0; i < maskCount; ++i) h.masks[i] = in.U32(at + 4 * i);
    if (infoSize == 40) afterHeader += 4 * maskCount;
  }
  if (infoSize >= 56 && h.masks[3] == 0 && (h.compression == kBitFields)) h.masks[3] = in.U32(66);

  const int bpp = h.bitsPerPixel;
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  const bool ok = (h.compression == kRgb && (paletted || bpp == 16 || bpp == 24 || bpp == 32)) ||
                  (h.compression == kRle8 && bpp == 8) || (h.compression == kRle4 && bpp == 4) ||
                  ((h.compression == kBitFields || h.compression == kAlphaBitFields) && (bpp == 16 || bpp == 32));
  if (!ok) {
    error = "unsupported BMP: " + std::to_string(bpp) + " bits per pixel with compression " +
            std::to_string(h.compression);
    return false;
  }
  if (paletted) {
    const uint32_t full = 1u << bpp;
    if (paletteCount == 0 || paletteCount > full) paletteCount = full;
    if (!in.Has(afterHeader, paletteEntrySize * paletteCount)) return Fail(error, "palette is cut off");
    h.palette.resize(full, 0xFF000000u);
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const size_t at = afterHeader + i * paletteEntrySize;
      h.palette[i] = 0xFF000000u | in.U8(at + 2) << 16 | in.U8(at + 1) << 8 | in.U8(at);
    }
  }
  if (h.pixelOffset == 0 || h.pixelOffset > in.size()) return Fail(error, "pixel data offset lies outside the file");
  // Uncompressed rows must all be there; checked before any memory is
  // taken for the image.
  if (h.compression != kRle8 && h.compression != kRle4) {
    const size_t rowBytes = ((static_cast<size_t>(h.width) * bpp + 31) / 32) * 4;
    if (!in.Has(h.pixelOffset, rowBytes * (h.height - 1) + (static_cast<size_t>(h.width) * bpp + 7) / 8)) {
      return Fail(error, "pixel data is cut off");
    }
  }
  return true;
}

// Row r of the file is row `r` from the bottom unless the image is top-down.
uint32_t* OutputRow(FrameBuffer& frame, const BmpHeader& h, int fileRow) {
  const int y = h.topDown ? fileRow : h.height - 1 - fileRow;
  return frame.pixels.data() + static_cast<size_t>(y) * frame.width;
}

void ReadPlainRows(const ByteReader& in, const BmpHeader& h, FrameBuffer& frame, bool& anyAlpha) {
  const int bpp = h.bitsPerPixel;
  const size_t rowBytes = ((static_cast<size_t>(h.width) * bpp + 31) / 32) * 4;  // checked by ReadHeader
  std::array<uint32_t, 4> masks = h.masks;
  if (h.compression == kRgb && bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.compression == kRgb && bpp == 32) masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
  const MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (int row = 0; row < h.height; ++row) {
    const size_t base = h.pixelOffset + row * rowBytes;
    uint32_t* out = OutputRow(frame, h, row);
    for (int x = 0; x < h.width; ++x) {
      switch (bpp) {
        case 1: out[x] = h.palette[(in.U8(base + x / 8) >> (7 - x % 8)) & 1]; break;
        case 4: out[x] = h.palette[(in.U8(base + x / 2) >> (x % 2 ? 0 : 4)) & 15]; break;
        case 8: out[x] = h.palette[in.U8(base + x)]; break;
        case 24: {
          const size_t at = base + 3 * static_cast<size_t>(x);
          out[x] = 0xFF000000u | in.U8(at + 2) << 16 | in.U8(at + 1) << 8 | in.U8(at);
          break;
        }
        default: {
          const uint32_t v = bpp == 16 ? in.U16(base + 2 * static_cast<size_t>(x)) : in.U32(base + 4 * static_cast<size_t>(x));
          const uint32_t a = alpha.Extract(v);
          anyAlpha |= a != 0;
          out[x] = a << 24 | red.Extract(v) << 16 | green.Extract(v) << 8 | blue.Extract(v);
        }
      }
    }
  }
}

// Where the next pixel of an RLE image goes. The column never passes the
// row's end (pixels a run or a literal stretch puts past it are dropped) and
// the row never passes the image's end, whatever the file's runs, stretches
// and moves add up to, so no write leaves the image and no count overflows.
class RleCursor {
 public:
  RleCursor(const BmpHeader& h, FrameBuffer& frame) : h_(h), frame_(frame) {}

  bool PastTheImage() const { return row_ >= h_.height; }
  // How many of the next `count` pixels still fall inside the row.
  int Fitting(int count) const { return PastTheImage() ? 0 : std::min(count, h_.width - x_); }
  // Writes the next pixel; call only for pixels that Fitting() allowed.
  void Put(uint8_t index) { OutputRow(frame_, h_, row_)[x_++] = h_.palette[index]; }
  void NextLine() {
    x_ = 0;
    ++row_;
  }
  void Move(int right, int up) {
    x_ += std::min(right, h_.width - x_);
    row_ += std::min(up, h_.height - row_);
  }

 private:
  const BmpHeader& h_;
  FrameBuffer& frame_;
  int x_ = 0;
  int row_ = 0;
};

// RLE8 and RLE4: runs and literal stretches of palette indices. Pixels the
// data skips keep palette entry 0. Each code costs at most its own bytes and
// the pixels it writes, so a file of many codes that land outside the image
// is read in time linear in its size.
bool ReadRleRows(const ByteReader& in, const BmpHeader& h, FrameBuffer& frame, std::string& error) {
  const bool four = h.compression == kRle4;
  for (int row = 0; row < h.height; ++row) {
    uint32_t* out = OutputRow(frame, h, row);
    std::fill(out, out + h.width, h.palette[0]);
  }
  // The i-th index of the literal stretch whose bytes start at `at`.
  auto literal = [&](size_t at, int i) -> uint8_t {
    return four ? (i % 2 ? in.U8(at + i / 2) & 15 : in.U8(at + i / 2) >> 4) : in.U8(at + i);
  };
  RleCursor cursor(h, frame);
  size_t at = h.pixelOffset;
  while (!cursor.PastTheImage()) {
    if (!in.Has(at, 2)) return Fail(error, "compressed data ends early");
    const uint8_t count = in.U8(at), value = in.U8(at + 1);
    at += 2;
    if (count > 0) {  // a run: one index, or two alternating ones in RLE4
      const int fitting = cursor.Fitting(count);
      for (int i = 0; i < fitting; ++i) cursor.Put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      cursor.NextLine();
    } else if (value == 1) {  // end of image
      return true;
    } else if (value == 2) {  // move right and up
      if (!in.Has(at, 2)) return Fail(error, "compressed data ends early");
      cursor.Move(in.U8(at), in.U8(at + 1));
      at += 2;
    } else {  // a literal stretch, padded to a 16-bit boundary
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (!in.Has(at, bytes)) return Fail(error, "compressed data ends early");
      const int fitting = cursor.Fitting(value);
      for (int i = 0; i < fitting; ++i) cursor.Put(literal(at, i));
      at += bytes + (bytes & 1);
    }
  }
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes, std::string& error) {
  const ByteReader in(bytes);
  BmpHeader header;
  if (!ReadHeader(in, header, error)) return std::nullopt;
  DecodedImage out;
  out.frame = FrameBuffer(header.width, header.height, 0xFF000000u);
  bool anyAlpha = false;
  const bool rle = header.compression == kRle8 || header.compression == kRle4;
  if (rle) {
    if (!ReadRleRows(in, header, out.frame, error)) return std::nullopt;
  } else {
    ReadPlainRows(in, header, out.frame, anyAlpha);
  }
  // Many writers leave the fourth byte of 32-bit pixels at zero: an alpha
  // channel that is zero everywhere means "no alpha", not "invisible".
  if (header.bitsPerPixel >= 16 && !rle) {
    if (anyAlpha) {
      PremultiplyPixels(out.frame);
      out.hasAlpha = true;
    } else {
      for (uint32_t& p : out.frame.pixels) p |= 0xFF000000u;
    }
  }
  return out;
}

}  // namespace platform
