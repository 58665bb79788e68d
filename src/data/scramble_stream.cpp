#include "data/scramble_stream.h"

// A 32-bit xorshift generator. The seed is spread over the state by a fixed
// odd multiplier and an offset, so every seed (0 included) gives a non-zero
// state and streams of neighbouring seeds differ from the first byte on.
ScrambleStream::ScrambleStream(uint8_t seed) : state_(static_cast<uint32_t>(seed) * 0x9E3779B1u + 0x6D2B79F5u) {
  if (state_ == 0) state_ = 0x6D2B79F5u;
}

uint8_t ScrambleStream::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The middle bits mix best in a xorshift step.
  return static_cast<uint8_t>(state_ >> 11);
}
