// Fuzz target: the PNG decoder. A read image has the size it says and is
// within the size limit; a refused one says why. Seeds include a stream that
// goes on long after its last row, whose rest is never inflated.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/image/format_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = platform::DecodePng(std::span<const uint8_t>(data, size), error);
  if (!image) {
    if (error.empty()) std::abort();
    return 0;
  }
  const auto& frame = image->frame;
  if (frame.width <= 0 || frame.height <= 0 || frame.width > platform::kMaxImageSide ||
      frame.height > platform::kMaxImageSide)
    std::abort();
  if (frame.pixels.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) std::abort();
  return 0;
}
