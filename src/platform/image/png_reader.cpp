/*
 * Reads a whole file into memory, checks by its first bytes that it is a PNG, and leaves the
 * decoding, size limits and premultiplying to DecodeImage.
 */
#include "platform/image/png_reader.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/image/image_decoder.h"

namespace platform {

bool LoadPng(const std::filesystem::path& file, FrameBuffer& image, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string() + ": no such file";
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // DecodeImage picks the format by content and would take a JPEG too, so other formats are
  // refused here.
  if (SniffImageFormat(bytes) != ImageFormat::Png) {
    error = "cannot read " + file.string() + ": not a PNG file";
    return false;
  }
  std::string reason;
  auto decoded = DecodeImage(bytes, reason);
  if (!decoded) {
    error = "cannot read " + file.string() + ": " + reason;
    return false;
  }
  image = std::move(decoded->frame);
  return true;
}

}  // namespace platform
