#pragma once
// A decoder whose reading and seeking run within the program's memory: when
// memory is refused to either (a damaged file can ask for more than there
// is), the sound ends there, as at its end, and the program goes on.
#include <cstdint>

#include "platform/sound/decoder.h"
#include "platform/system/memory_refusal.h"

namespace platform {

class MemoryBoundedDecoder : public Decoder {
 public:
  int Read(float* stereo, int frames) final {
    int written = 0;
    if (!RanWithinMemory([&] { written = ReadWithinMemory(stereo, frames); })) ended_ = true;
    return written;
  }

  bool Seek(int64_t frame) final {
    bool done = false;
    if (!RanWithinMemory([&] { done = SeekWithinMemory(frame); })) ended_ = true;
    return done;
  }

 protected:
  // What Read and Seek do; either may run out of memory.
  virtual int ReadWithinMemory(float* stereo, int frames) = 0;
  virtual bool SeekWithinMemory(int64_t frame) = 0;

  bool ended_ = false;  // nothing more is given until a seek starts the decoding again
};

}  // namespace platform
