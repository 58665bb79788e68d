#pragma once
// A source of sound frames: decoded samples in memory or a decoder working
// through a compressed image. Frames always come out as interleaved stereo
// float, whatever the file held, so the mixer deals with one layout only.
#include <cstdint>

namespace platform {

class SampleReader {
 public:
  virtual ~SampleReader() = default;
  // Writes up to `frames` stereo frames; the number written, 0 at the end or
  // on damaged data that cannot be read further.
  virtual int Read(float* stereo, int frames) = 0;
  // Moves to `frame` (counted from the start of the sound); false if the
  // source cannot go there.
  virtual bool Seek(int64_t frame) = 0;
};

}  // namespace platform
