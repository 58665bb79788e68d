#pragma once
// The key stream of the data-file scramble: a small generator of our own,
// written out here so that scrambled files do not depend on any C library's
// rand(). A seed byte selects the stream; every data-file reader, the game
// builder and the save writer take their bytes from this one place.
#include <cstdint>

class ScrambleStream {
 public:
  explicit ScrambleStream(uint8_t seed);
  // The next key byte.
  uint8_t Next();

 private:
  uint32_t state_;
};
