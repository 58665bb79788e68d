/*
 * Writes PNG and BMP files field by field into byte vectors, gets other formats from ImageMagick,
 * and makes and compares frames of ARGB words. PNG numbers go out high byte first and BMP numbers
 * low byte first, so each format has its own number writers. zlib supplies the compression and the
 * chunk checksums. The encoders take their layouts as given and don't check them, so sample and
 * palette sizes must fit the stated dimensions.
 */
#include "test_images.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "temp_folder.h"

namespace render_testing {
namespace {

void PutU32BigEndian(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data, which is why those
// two are joined first. `type` must have at least four characters.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutU32BigEndian(out, static_cast<uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutU32BigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Low byte first, as BMP wants: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
void PutU16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

Bytes EncodePng(const PngLayout& layout) {
  // Samples per pixel, indexed by PNG colour type; 1 and 5 are no colour types and hold 0.
  static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const int bitsPerPixel = kChannels[layout.colourType] * layout.bitDepth;
  // Rows start on whole bytes, so the bits are rounded up: 5 pixels of 1 bit take (5 + 7) / 8 = 1
  // byte.
  const size_t rowBytes = (static_cast<size_t>(layout.width) * bitsPerPixel + 7) / 8;
  Bytes raw;  // each row starts with filter type 0
  for (int y = 0; y < layout.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), layout.samples.begin() + y * rowBytes, layout.samples.begin() + (y + 1) * rowBytes);
  }
  raw.insert(raw.end(), layout.zlibTail.begin(), layout.zlibTail.end());
  // The buffer starts at zlib's worst case; compress2 then sets packedSize to the bytes really
  // used, and the rest is cut off.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), layout.zlibLevel);
  packed.resize(packedSize);

  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  PutU32BigEndian(header, layout.width);
  PutU32BigEndian(header, layout.height);
  header.insert(header.end(), {static_cast<uint8_t>(layout.bitDepth), static_cast<uint8_t>(layout.colourType), 0, 0, 0});
  PutChunk(out, "IHDR", header);
  // PNG wants the palette before the transparency, and both before the image data.
  if (!layout.palette.empty()) PutChunk(out, "PLTE", layout.palette);
  if (!layout.transparency.empty()) PutChunk(out, "tRNS", layout.transparency);
  for (const auto& [type, contents] : layout.extraChunks) PutChunk(out, type.c_str(), contents);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

Bytes EncodeBmp(const platform::FrameBuffer& pixels, int bitsPerPixel) {
  const int bytesPerPixel = bitsPerPixel / 8;
  // BMP rows fill whole groups of four bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
  const uint32_t rowBytes = (pixels.width * bytesPerPixel + 3) & ~3u;
  const uint32_t dataSize = rowBytes * pixels.height;
  Bytes out = {'B', 'M'};
  // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once, as
  // there is no palette.
  PutU32(out, 54 + dataSize);
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, pixels.width);
  PutU32(out, pixels.height);
  PutU16(out, 1);
  PutU16(out, bitsPerPixel);
  for (int i = 0; i < 6; ++i) PutU32(out, i == 1 ? dataSize : 0);
  // A positive height in the header means the bottom row comes first.
  for (int y = pixels.height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t p = pixels.pixels[static_cast<size_t>(y) * pixels.width + x];
      out.push_back(p & 0xFF);
      out.push_back((p >> 8) & 0xFF);
      out.push_back((p >> 16) & 0xFF);
      if (bytesPerPixel == 4) out.push_back(p >> 24);
    }
    while (out.size() - start < rowBytes) out.push_back(0);
  }
  return out;
}

Bytes EncodePalettedBmp(const PalettedBmpLayout& layout, const Bytes& data) {
  Bytes out = {'B', 'M'};
  // The palette sits between headers and pixels: 256 entries of 4 bytes put the pixels at 14 + 40
  // + 1024 = 1078. The offset follows the bytes really given, whatever countField says.
  const uint32_t pixelOffset = 14 + 40 + static_cast<uint32_t>(layout.colours.size());
  PutU32(out, pixelOffset + static_cast<uint32_t>(data.size()));
  PutU32(out, 0);
  PutU32(out, pixelOffset);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(layout.width));
  PutU32(out, static_cast<uint32_t>(layout.height));
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(layout.bits));
  PutU32(out, layout.compression);
  PutU32(out, static_cast<uint32_t>(data.size()));
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, layout.countField);
  PutU32(out, 0);
  out.insert(out.end(), layout.colours.begin(), layout.colours.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The output goes to a folder that lives until this returns, so the file is read into memory
// before the folder is removed. `arguments` joins the shell command as it stands, so the caller
// does any quoting inside it.
std::optional<Bytes> RunConvert(const std::string& arguments, const std::string& outputName) {
  testing_support::TempFolder folder;
  // A format prefix such as "PNG:" goes before the whole path.
  const size_t colon = outputName.find(':');
  const std::string prefix = colon == std::string::npos ? "" : outputName.substr(0, colon + 1);
  const auto output = folder.path() / outputName.substr(prefix.size());
  const std::string command = "convert " + arguments + " '" + prefix + output.string() + "' >/dev/null 2>&1";
  // A shell that can't find convert also gives a nonzero status, so a missing program and a failed
  // conversion end alike.
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::FILE* file = std::fopen(output.c_str(), "rb");
  if (!file) return std::nullopt;
  Bytes bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

platform::FrameBuffer RandomImage(int width, int height, uint32_t seed) {
  std::mt19937 random(seed);
  platform::FrameBuffer frame(width, height, 0);
  for (uint32_t& p : frame.pixels) {
    // Picks 0 and 1 of eight are opaque and pick 2 is transparent; the other five draw any alpha,
    // which may by chance be 0 or 255.
    const uint32_t pick = random() % 8;
    uint32_t a = pick < 2 ? 255 : pick == 2 ? 0 : random() % 256;
    // No channel may exceed its alpha in a premultiplied pixel, so the draw runs from 0 to `a`.
    auto channel = [&]() { return a == 0 ? 0u : static_cast<uint32_t>(random() % (a + 1)); };
    p = a << 24 | channel() << 16 | channel() << 8 | channel();
  }
  return frame;
}

std::string Hex(uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pixel);
  return text;
}

// Sizes are compared first, so the pixel loop reads both frames inside their bounds. Rows are
// scanned from the top, each from the left.
std::string FirstDifference(const platform::FrameView& a, const platform::FrameView& b) {
  if (a.width != b.width || a.height != b.height) {
    std::ostringstream s;
    s << "sizes differ: " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
    return s.str();
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        std::ostringstream s;
        s << "at (" << x << ", " << y << "): " << Hex(a.At(x, y)) << " and " << Hex(b.At(x, y));
        return s.str();
      }
    }
  }
  return {};
}

// Alpha counts like the colours: FF102030 against FF10282F differs by 8 and 1, giving 8. The loops
// follow the size of `a`, so `b` must be no smaller.
int MaxChannelDifference(const platform::FrameView& a, const platform::FrameView& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(static_cast<int>((a.At(x, y) >> shift) & 0xFF) - static_cast<int>((b.At(x, y) >> shift) & 0xFF));
        worst = std::max(worst, d);
      }
    }
  }
  return worst;
}

}  // namespace render_testing
