/*
 * Tabulates the corner code of every nine-bit mask at compile time, making a lookup one array
 * read.
 */
#include "interpreter/autotile_code.h"

namespace {

constexpr std::array<int32_t, 512> CODES_BY_BITS = [] {
  std::array<int32_t, 512> codes{};
  for (uint32_t bits = 0; bits < codes.size(); ++bits) {
    std::array<uint8_t, 9> mask{};
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = static_cast<uint8_t>((bits >> k) & 1);
    codes[bits] = ComputeAutotileCode(mask);
  }
  return codes;
}();

}  // namespace

// Higher bits are dropped; bit 1 alone (the upper neighbour) gives 1100.
int32_t AutotileCodeOfBits(uint32_t bits) { return CODES_BY_BITS[bits & 511]; }
