// TIFF through libtiff's RGBA reader over the bytes in memory. libtiff hands
// back premultiplied pixels packed with red in the low byte; we swap red and
// blue into our ARGB words.
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "platform/image/format_decoders.h"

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
  const int ok = TIFFReadRGBAImageOriented(tiff, width, height, out.frame.pixels.data(), ORIENTATION_TOPLEFT, 1);
  TIFFClose(tiff);
  if (!ok) {
    error = "damaged TIFF: " + (file.lastError.empty() ? std::string("cannot read the pixels") : file.lastError);
    return std::nullopt;
  }
  for (uint32_t& p : out.frame.pixels) {
    p = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
  }
  return out;
}

}  // namespace platform
