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

// The codes of every mask packed into nine bits (bit k = mask byte k).
inline constexpr std::array<int32_t, 512> AUTOTILE_CODES_BY_BITS = [] {
  std::array<int32_t, 512> codes{};
  for (uint32_t bits = 0; bits < codes.size(); ++bits) {
    std::array<uint8_t, 9> mask{};
    for (size_t k = 0; k < mask.size(); ++k) mask[k] = static_cast<uint8_t>((bits >> k) & 1);
    codes[bits] = ComputeAutotileCode(mask);
  }
  return codes;
}();

// The same over a packed mask, from the table: the chip command's pass
// computes thousands of these.
inline int32_t AutotileCodeOfBits(uint32_t bits) { return AUTOTILE_CODES_BY_BITS[bits & 511]; }
