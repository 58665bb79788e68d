// Fuzz target: the TIFF decoder, row by row and through libtiff's conversion
// routines a piece at a time. A read image has the size it says and is
// within the size limit; a refused one says why. Seeds cover strips and
// tiles, separate planes, palette, YCbCr, 16-bit samples and every corner
// the rows may start from.
#include <cstdint>
#include <span>
#include <string>

#include "decoded_image_check.h"
#include "platform/image/format_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = platform::DecodeTiff(std::span<const uint8_t>(data, size), error);
  return fuzzing::CheckDecodedImage(image, error);
}
