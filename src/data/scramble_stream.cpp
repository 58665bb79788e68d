#include "data/scramble_stream.h"

// The seed is spread over the state by a fixed odd multiplier and an offset,
// so every seed (0 included) gives a non-zero state and the streams of
// neighbouring seeds differ from the first byte on.
ScrambleStream::ScrambleStream(uint8_t seed) : state_(static_cast<uint32_t>(seed) * 0x9E3779B1u + 0x6D2B79F5u) {
  if (state_ == 0) state_ = 0x6D2B79F5u;
}
