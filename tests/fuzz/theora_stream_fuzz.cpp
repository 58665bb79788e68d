// Fuzz target: the Ogg reader and the Theora video of a movie. Whatever the
// bytes, the video opens or says why, and
// an opened video decodes its first frames (and one further on) into
// pictures of its own size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/movie/theora_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  const auto video = platform::TheoraStream::Open(bytes, error);
  if (!video) {
    if (error.empty()) std::abort();
    return 0;
  }
  platform::FrameBuffer frame;
  const int frames = video->FrameCount();
  for (const int index : {0, 1, 2, frames - 1, 1}) {
    if (!video->DecodeFrame(std::max(index, 0), frame)) break;
    if (frame.width != video->Width() || frame.height != video->Height()) std::abort();
  }
  return 0;
}
