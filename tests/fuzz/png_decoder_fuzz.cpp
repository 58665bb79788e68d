// Fuzz target: the PNG decoder. A read image has the size it says and is
// within the size limit; a refused one says why. Seeds include a stream that
// goes on long after its last row, whose rest is never inflated.
#include <cstdint>
#include <span>
#include <string>

#include "decoded_image_check.h"
#include "platform/image/format_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = platform::DecodePng(std::span<const uint8_t>(data, size), error);
  return fuzzing::CheckDecodedImage(image, error);
}
