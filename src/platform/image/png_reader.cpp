#include "platform/image/png_reader.h"

#include <png.h>

#include <vector>

#include "platform/image/premultiplied.h"

namespace platform {

bool LoadPng(const std::filesystem::path& file, FrameBuffer& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, file.c_str())) {
    error = "cannot read " + file.string() + ": " + png.message;
    return false;
  }
  if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide) {
    png_image_free(&png);
    error = "cannot read " + file.string() + ": the picture is too large";
    return false;
  }
  // BGRA bytes in memory are the ARGB words of a frame on a little-endian machine.
  png.format = PNG_FORMAT_BGRA;
  const int width = static_cast<int>(png.width), height = static_cast<int>(png.height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    error = "cannot read " + file.string() + ": " + png.message;
    return false;
  }
  for (uint32_t& p : pixels) p = Premultiply(p);
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return true;
}

}  // namespace platform
