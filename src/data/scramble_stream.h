#pragma once
// The key stream of the data-file scramble: a small generator of our own (a
// 32-bit xorshift), written out here so that scrambled files do not depend
// on any C library's rand(). A seed byte selects the stream; every data-file
// reader, the game builder and the save writer take their bytes from this
// one place.
#include <cstdint>

class ScrambleStream {
 public:
  explicit ScrambleStream(uint8_t seed);
  // The next key byte: one 32-bit xorshift step (inline, as the passes
  // call it for every byte of a file).
  uint8_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The middle bits mix best in a xorshift step.
    return static_cast<uint8_t>(state_ >> 11);
  }

 private:
  uint32_t state_;
};
