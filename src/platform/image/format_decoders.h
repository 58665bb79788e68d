#pragma once
// One decoder per file format, each with the contract of DecodeImage. Only
// the image library's own files use these; everyone else calls DecodeImage.
#include <string_view>

#include "platform/image/image_decoder.h"

namespace platform {

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, std::string& error);
std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error);
std::optional<DecodedImage> DecodeTiff(std::span<const uint8_t> bytes, std::string& error);
std::optional<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes, std::string& error);

// The reason a decode gives when a termination signal stopped it: the
// program is ending, so no one is shown it.
inline constexpr std::string_view kImageDecodeStopped = "image decode stopped: the program is ending";

// Premultiplies straight-alpha ARGB words in place and tells whether any
// pixel is less than opaque.
bool PremultiplyPixels(FrameBuffer& frame);

}  // namespace platform
