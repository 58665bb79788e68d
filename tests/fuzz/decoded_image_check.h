#pragma once
// What a fuzz target of an image decoder checks of its outcome: a read image
// has the size it says and is within the size limit; a refused one says why.
// A check that fails aborts, which the fuzzer reports.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/image/image_decoder.h"

namespace fuzzing {

inline int CheckDecodedImage(const std::optional<platform::DecodedImage>& image, const std::string& error) {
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

}  // namespace fuzzing
