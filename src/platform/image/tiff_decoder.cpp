// TIFF through libtiff over the bytes in memory. The common layouts (8-bit
// grey, RGB and RGBA, interleaved, in strips, top row first) are read row by
// row straight into the image; libtiff's RGBA reader, which takes every
// other layout, holds a whole strip beside the image, and a plainly written
// file can be a single strip: the image twice over. That reader hands back
// premultiplied pixels packed with red in the low byte; we swap red and
// blue into our ARGB words.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/image/premultiplied.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

struct MemoryFile {
  std::span<const uint8_t> bytes;
  toff_t position = 0;
  std::string lastError;
};

tsize_t ReadProc(thandle_t handle, tdata_t buffer, tsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<tsize_t>(n);
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(file->position);
  if (whence == SEEK_END) base = static_cast<int64_t>(file->bytes.size());
  const int64_t target = base + static_cast<int64_t>(offset);
  if (target < 0) return static_cast<toff_t>(-1);
  file->position = static_cast<toff_t>(target);
  return file->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

int KeepError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, args);
  auto* file = static_cast<MemoryFile*>(user);
  file->lastError = module ? std::string(module) + ": " + text : std::string(text);
  return 1;  // handled; libtiff prints nothing
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// How the samples of one row of a layout read row by row become pixels.
enum class RowLayout { Other, Grey, Rgb, RgbPremultiplied, RgbStraightAlpha };

// The layout of the current directory when it is one we read row by row;
// RowLayout::Other sends the image through libtiff's RGBA reader. The alpha
// rules are that reader's: an extra sample marked straight is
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

// Decodes through libtiff's RGBA reader into `frame`.
bool ReadRgba(TIFF* tiff, FrameBuffer& frame) {
  const auto width = static_cast<uint32_t>(frame.width), height = static_cast<uint32_t>(frame.height);
  if (!TIFFReadRGBAImageOriented(tiff, width, height, frame.pixels.data(), ORIENTATION_TOPLEFT, 1)) return false;
  for (uint32_t& p : frame.pixels) {
    p = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
  }
  return true;
}

}  // namespace

std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes, std::string& error) {
  MemoryFile file{bytes, 0, {}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImagePixels) * 4);
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                 UnmapProc, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) {
    error = "damaged TIFF: " + (file.lastError.empty() ? std::string("cannot read the header") : file.lastError);
    return std::nullopt;
  }
  uint32_t width = 0, height = 0;
  uint16_t extraSamples = 0;
  uint16_t* extraKinds = nullptr;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds);
  if (!ImageSizeAllowed(width, height, error)) {
    TIFFClose(tiff);
    return std::nullopt;
  }
  DecodedImage out;
  out.frame = FrameBuffer(static_cast<int>(width), static_cast<int>(height), 0);
  out.hasAlpha = extraSamples > 0;
  const RowLayout layout = RowByRowLayout(tiff);
  std::string reason;
  const bool ok = layout == RowLayout::Other ? ReadRgba(tiff, out.frame) : ReadRows(tiff, layout, out.frame, reason);
  TIFFClose(tiff);
  if (!ok) {
    if (reason.empty()) {
      reason = "damaged TIFF: " + (file.lastError.empty() ? std::string("cannot read the pixels") : file.lastError);
    }
    error = std::move(reason);
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
