/*
 * Turns the bytes of an image file into a decoded frame, choosing the decoder by the leading
 * bytes. DecodeImage is the way in: it sniffs, decodes and turns a failed request for memory into
 * an error text. ImageSizeAllowed writes the "too large" reason and TooLargeImageIn reads the size
 * back out of it, so their wording must change together.
 */
#include "platform/image/image_decoder.h"

#include <cstdio>
#include <cstring>

#include "platform/image/format_decoders.h"
#include "platform/system/memory_refusal.h"

namespace platform {

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) {
  auto startsWith = [&](std::initializer_list<uint8_t> magic) {
    // The size test comes first, so short or empty data is not read past its end and ends as
    // Unknown.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ImageFormat::Png;
  if (startsWith({0xFF, 0xD8, 0xFF})) return ImageFormat::Jpeg;
  // The number 42 in little-endian and in big-endian order, after the matching byte-order mark.
  if (startsWith({'I', 'I', 42, 0}) || startsWith({'M', 'M', 0, 42})) return ImageFormat::Tiff;
  if (startsWith({'B', 'M'})) return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

namespace {

std::optional<DecodedImage> DecodeByFormat(std::span<const uint8_t> bytes, std::string& error) {
  switch (SniffImageFormat(bytes)) {
    case ImageFormat::Png: return DecodePng(bytes, error);
    case ImageFormat::Jpeg: return DecodeJpeg(bytes, error);
    case ImageFormat::Tiff: return DecodeTiff(bytes, error);
    case ImageFormat::Bmp: return DecodeBmp(bytes, error);
    case ImageFormat::Unknown: break;
  }
  error = bytes.empty() ? "image data is empty" : "not an image format we read (PNG, JPEG, TIFF or BMP)";
  return std::nullopt;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string& error) {
  std::optional<DecodedImage> decoded;
  if (RanWithinMemory([&] { decoded = DecodeByFormat(bytes, error); })) return decoded;
  // Replaces whatever text the interrupted decoder had left.
  error = kImageOutOfMemory;
  return std::nullopt;
}

namespace {

constexpr std::string_view kTooLargeStart = "image is too large (";

}  // namespace

std::optional<TooLargeImage> TooLargeImageIn(std::string_view reason) {
  if (!reason.starts_with(kTooLargeStart)) return std::nullopt;
  long long width = 0, height = 0;
  // sscanf needs terminated text, which a view does not promise. "40000 x 30000 pixels" gives
  // 40000 and 30000.
  const std::string rest(reason.substr(kTooLargeStart.size()));
  if (std::sscanf(rest.c_str(), "%lld x %lld pixels", &width, &height) != 2) return std::nullopt;
  return TooLargeImage{width, height};
}

bool ImageSizeAllowed(int64_t width, int64_t height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  // The sides are tested first, so the product is formed only from sides within the limit and not
  // from arbitrary 64-bit values.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    error = std::string(kTooLargeStart) + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, more than an image may have: " + std::to_string(kMaxImageSide) + " a side and " +
            std::to_string(kMaxImagePixels) + " in all)";
    return false;
  }
  return true;
}

bool PremultiplyPixels(FrameBuffer& frame) {
  bool translucent = false;
  for (uint32_t& p : frame.pixels) {
    const uint32_t a = p >> 24;
    // Scaling by 255 changes nothing, so opaque pixels are skipped.
    if (a == 255) continue;
    translucent = true;
    // Rounded a * c / 255 per channel.
    auto scale = [a](uint32_t c) {
      // Divides by 255 without a division: c = 200 and a = 128 give t = 25728, then (25728 + 100)
      // >> 8 = 100. With a = 0 every channel becomes 0.
      const uint32_t t = c * a + 128;
      return (t + (t >> 8)) >> 8;
    };
    p = (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
  }
  return translucent;
}

}  // namespace platform
