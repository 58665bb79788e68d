#pragma once
// Turns the bytes of an image file into premultiplied ARGB pixels. The format
// is picked by the file's first bytes, never by its name: PNG, JPEG, TIFF and
// BMP are read. Damaged or hostile input gives a reason, never a crash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window/frame.h"

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, Bmp };

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes);

struct DecodedImage {
  FrameBuffer frame;      // premultiplied ARGB, rows top to bottom
  bool hasAlpha = false;  // false when every pixel is opaque by format
};

// The largest image we agree to decode; anything bigger is refused before
// memory is taken for it.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// The most scans a JPEG may hold. Each scan of a progressive file is a pass
// over the whole image; real encoders write about ten (libjpeg's own script
// writes 10 for colour), so a file with far more is refused.
constexpr int kMostJpegScans = 100;

// True when a w x h image is within kMaxImageSide and kMaxImagePixels; sets
// `error` otherwise, saying the size and the bound.
bool ImageSizeAllowed(int64_t width, int64_t height, std::string& error);

// The sides of an image refused as too large, read back from the reason
// ImageSizeAllowed gave, so that the program can say it in the player's
// language; nullopt for any other reason.
struct TooLargeImage {
  int64_t width = 0, height = 0;
};
std::optional<TooLargeImage> TooLargeImageIn(std::string_view reason);

// The reason given for an image whose decode needed more memory than there is.
inline constexpr const char* kImageOutOfMemory = "not enough memory to decode the image";

// nullopt and a reason in `error` when the bytes are not an image we read
// or need more memory than there is.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string& error);

}  // namespace platform
