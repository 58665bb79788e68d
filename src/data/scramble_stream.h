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
    state_ = Advance(state_);
    return KeyOf(state_);
  }
  // The generator's state: the next key byte is KeyOf(Advance(State())).
  uint32_t State() const { return state_; }

  // One step of the generator. The step is linear over the bits of the
  // state, which lets a caller jump far ahead in the stream (data_scramble.cpp).
  static uint32_t Advance(uint32_t state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // The key byte of a state: the middle bits mix best in a xorshift step.
  static uint8_t KeyOf(uint32_t state) { return static_cast<uint8_t>(state >> 11); }

 private:
  uint32_t state_;
};
