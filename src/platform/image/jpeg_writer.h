#pragma once
// Writes a frame as a JPEG file (screenshots the game asks for in JPEG).
#include <filesystem>
#include <string>

#include "platform/window/frame.h"

namespace platform {

// How the colour planes are sampled against the brightness plane.
enum class JpegChroma {
  Half2x2,  // halved both ways (the usual default)
  Half2x1,  // halved across only, full height
};

// Writes the colours of `image` (alpha is dropped; the screen is opaque) as
// a baseline JPEG of `quality` 1..100, through a temporary file renamed over
// `file` when complete. False, with a reason in `error`, on failure.
bool SaveJpeg(const FrameView& image, const std::filesystem::path& file, int quality, std::string& error,
              JpegChroma chroma = JpegChroma::Half2x2);
// The same for the file `name` in the open folder `folderFd`.
bool SaveJpegIn(const FrameView& image, int folderFd, const std::string& name, int quality, std::string& error,
                JpegChroma chroma = JpegChroma::Half2x2);

}  // namespace platform
