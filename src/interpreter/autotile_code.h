#pragma once
// The corner codes of an autotile cell from its eight neighbours.
#include <array>
#include <cstddef>
#include <cstdint>

// `mask` holds 1 for each neighbour of the same autotile, row by row from
// the top-left: index (dy + 1) * 3 + (dx + 1); index 4 (the cell) is not
// read. The result has one decimal digit per quarter (thousands top-left,
// hundreds top-right, tens bottom-left, units bottom-right): 0 no edge
// neighbour, 1 only the vertical one, 2 only the horizontal one, 3 both
// without the diagonal, 4 all three.
constexpr int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& mask) {
  // digit by (vertical, horizontal, diagonal)
  constexpr int32_t DIGITS[8] = {0, 0, 2, 2, 1, 1, 3, 4};
  const auto digit = [&](size_t v, size_t h, size_t d) {
    return DIGITS[(mask[v] & 1) << 2 | (mask[h] & 1) << 1 | (mask[d] & 1)];
  };
  return digit(1, 3, 0) * 1000 + digit(1, 5, 2) * 100 + digit(7, 3, 6) * 10 + digit(7, 5, 8);
}

// The same over a mask packed into nine bits (bit k = mask byte k), from a
// table: the chip command's pass computes thousands of these.
int32_t AutotileCodeOfBits(uint32_t bits);
