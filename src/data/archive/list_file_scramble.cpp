/*
 * XORs the body in place; with seed 1 the first byte is XORed with 41 (2745024 >> 16).
 */
#include "data/archive/list_file_scramble.h"

namespace archive {

void ScrambleListFileBody(std::span<uint8_t> body, uint8_t seed) {
  uint32_t state = seed;
  for (uint8_t& byte : body) {
    state = state * 214013u + 2531011u;
    byte ^= static_cast<uint8_t>(state >> 16);
  }
}

}  // namespace archive
