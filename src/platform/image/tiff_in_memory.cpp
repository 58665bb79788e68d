/*
 * Feeds libtiff from a span of bytes through client callbacks, and judges from the header whether
 * the image is cut into too many pieces. The callbacks share the object's `Source`: reads and
 * seeks move its position, and the error handler leaves its message there for DamageText. The span
 * is a view, so the bytes must outlive the object. Callers check get() for null before
 * PieceCountAllowed, which uses the handle as it is.
 */
#include "platform/image/tiff_in_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/image/image_decoder.h"

namespace platform {
namespace {

using Source = TiffInMemory::Source;

// Reads short at the end: with 10 bytes and the position at 8, a request for 4 copies 2 and
// returns 2. At or past the end it returns 0.
tsize_t ReadProc(thandle_t handle, tdata_t buffer, tsize_t size) {
  auto* file = static_cast<Source*>(handle);
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, n);
  file->position += n;
  return static_cast<tsize_t>(n);
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return -1; }

// A target past the end is accepted, and ReadProc then finds nothing there; a negative one is
// refused and leaves the position alone. The offset is taken as signed so that seeks can go
// backwards.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<Source*>(handle);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(file->position);
  if (whence == SEEK_END) base = static_cast<int64_t>(file->bytes.size());
  const int64_t target = base + static_cast<int64_t>(offset);
  if (target < 0) return static_cast<toff_t>(-1);
  file->position = static_cast<toff_t>(target);
  return file->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<Source*>(handle)->bytes.size(); }
// Returning 0 declines mapping, so libtiff fetches its data through ReadProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// Each message replaces the one before, so the latest is kept, its text cut to 511 characters.
int KeepError(TIFF*, void* user, const char* module, const char* fmt, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, args);
  auto* file = static_cast<Source*>(user);
  file->lastError = module ? std::string(module) + ": " + text : std::string(text);
  return 1;  // handled; libtiff prints nothing
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TiffInMemory::TiffInMemory(std::span<const uint8_t> bytes) : source_{bytes, 0, {}} {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &source_);
  TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, nullptr);
  // No single allocation of libtiff's may exceed the largest image's pixels.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxImagePixels) * 4);
  // "D": the tables of the pieces' places are read when first needed, after
  // PieceCountAllowed has looked at how many there are.
  tiff_ = TIFFClientOpenExt("memory", "rmD", &source_, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                            UnmapProc, options);
  // The options matter only while opening; the handle does not need them afterwards.
  TIFFOpenOptionsFree(options);
}

TiffInMemory::~TiffInMemory() {
  // `source_` is still alive here, as members are destroyed after this body, so callbacks made
  // while closing are sound.
  if (tiff_) TIFFClose(tiff_);
}

bool TiffInMemory::PieceCountAllowed(std::string& error) const {
  constexpr uint64_t kSmallestSide = 16;   // of a tile, or a strip's width in blocks
  constexpr uint64_t kFewPieces = 4096;    // always allowed: their tables cost nothing
  constexpr uint64_t kMostPlanesCounted = 8;
  uint32_t width = 0, height = 0;
  uint16_t samples = 1, planar = PLANARCONFIG_CONTIG;
  TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);
  const bool tiled = TIFFIsTiled(tiff_) != 0;
  const uint64_t pieces = tiled ? TIFFNumberOfTiles(tiff_) : TIFFNumberOfStrips(tiff_);
  // Sides round up, so 17 pixels count as 2 blocks; widening to 64 bits first keeps the sum from
  // wrapping.
  const uint64_t blocks = ((uint64_t{width} + kSmallestSide - 1) / kSmallestSide) *
                          ((uint64_t{height} + kSmallestSide - 1) / kSmallestSide);
  // The clamp keeps a huge sample count in the header from raising the limit without bound.
  const uint64_t planes = planar == PLANARCONFIG_SEPARATE ? std::clamp<uint64_t>(samples, 1, kMostPlanesCounted) : 1;
  // The height admits strips of one row in narrow images: 16 x 50000 has 3125 blocks but may have
  // 50000 strips. At 1000 x 1000 the 63 x 63 = 3969 blocks fall below the fixed 4096, which then
  // applies.
  const uint64_t allowed = std::max({kFewPieces, blocks, uint64_t{height}}) * planes;
  if (pieces <= allowed) return true;
  error = "TIFF in too many pieces (" + std::to_string(pieces) + (tiled ? " tiles" : " strips") + " for a " +
          std::to_string(width) + " x " + std::to_string(height) + " image, more than the " +
          std::to_string(allowed) + " an image of its size may have)";
  return false;
}

std::string TiffInMemory::DamageText(std::string_view otherwise) const {
  return "damaged TIFF: " + (source_.lastError.empty() ? std::string(otherwise) : source_.lastError);
}

}  // namespace platform
