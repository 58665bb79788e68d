// TIFF through libtiff over the bytes in memory. The common layouts (8-bit
// grey, RGB and RGBA, interleaved, in strips, top row first) are read row by
// row straight into the image; every other layout goes through libtiff's
// conversion routines a piece at a time (tiff_converted_read.h).
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/image/premultiplied.h"
#include "platform/image/tiff_converted_read.h"
#include "platform/image/tiff_in_memory.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

// How the samples of one row of a layout read row by row become pixels.
enum class RowLayout { Other, Grey, Rgb, RgbPremultiplied, RgbStraightAlpha };

// The layout of the current directory when it is one we read row by row;
// RowLayout::Other sends the image through libtiff's conversion routines.
// The alpha rules are theirs: an extra sample marked straight is
// premultiplied, one marked premultiplied or unmarked is taken as it is.
RowLayout RowByRowLayout(TIFF* tiff) {
  if (TIFFIsTiled(tiff)) return RowLayout::Other;
  uint16_t bits = 0, samples = 0, planar = 0, orientation = 0, format = 0, photometric = 0;
  uint16_t extraCount = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return RowLayout::Other;
  if (bits != 8 || format != SAMPLEFORMAT_UINT || orientation != ORIENTATION_TOPLEFT) return RowLayout::Other;
  if (photometric == PHOTOMETRIC_MINISBLACK && samples == 1) return RowLayout::Grey;
  if (photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG) return RowLayout::Other;
  if (samples == 3 && extraCount == 0) return RowLayout::Rgb;
  if (samples == 4 && extraCount == 1 && extraKinds) {
    return extraKinds[0] == EXTRASAMPLE_UNASSALPHA ? RowLayout::RgbStraightAlpha : RowLayout::RgbPremultiplied;
  }
  return RowLayout::Other;
}

void ConvertRow(RowLayout layout, const uint8_t* in, uint32_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    switch (layout) {
      case RowLayout::Grey: out[x] = 0xFF000000u | in[x] * 0x010101u; break;
      case RowLayout::Rgb: {
        const uint8_t* p = in + 3 * x;
        out[x] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        break;
      }
      default: {
        const uint8_t* p = in + 4 * x;
        const uint32_t pixel = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        out[x] = layout == RowLayout::RgbStraightAlpha ? Premultiply(pixel) : pixel;
      }
    }
  }
}

// Decodes row by row into `frame`, asking between rows whether a termination
// signal stops the decode.
bool ReadRows(TIFF* tiff, RowLayout layout, FrameBuffer& frame, std::string& error) {
  const int samples = layout == RowLayout::Grey ? 1 : layout == RowLayout::Rgb ? 3 : 4;
  const tmsize_t scanline = TIFFScanlineSize(tiff);
  if (scanline < static_cast<tmsize_t>(frame.width) * samples) {
    error = "damaged TIFF: rows are shorter than the image";
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(scanline));
  for (int y = 0; y < frame.height; ++y) {
    if (StopBeforeStep(StoppableWork::ImageDecode)) {
      error = kImageDecodeStopped;
      return false;
    }
    if (TIFFReadScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0) return false;
    ConvertRow(layout, row.data(), frame.pixels.data() + static_cast<size_t>(y) * frame.width, frame.width);
  }
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes, std::string& error) {
  const TiffInMemory file(bytes);
  TIFF* tiff = file.get();
  if (!tiff) {
    error = file.DamageText("cannot read the header");
    return std::nullopt;
  }
  uint32_t width = 0, height = 0;
  uint16_t extraSamples = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds);
  if (!ImageSizeAllowed(width, height, error)) return std::nullopt;
  if (!file.PieceCountAllowed(error)) return std::nullopt;
  DecodedImage out;
  out.frame = FrameBuffer(static_cast<int>(width), static_cast<int>(height), 0);
  out.hasAlpha = extraSamples > 0;
  const RowLayout layout = RowByRowLayout(tiff);
  std::string reason;
  const bool ok = layout == RowLayout::Other ? ReadConvertedTiff(file, bytes, out.frame, reason)
                                             : ReadRows(tiff, layout, out.frame, reason);
  if (!ok) {
    error = reason.empty() ? file.DamageText("cannot read the pixels") : std::move(reason);
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
