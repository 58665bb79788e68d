#pragma once
// The corner codes of an autotile cell from its eight neighbours.
#include <array>
#include <cstdint>

// `mask` holds 1 for each neighbour of the same autotile, row by row from
// the top-left: index (dy + 1) * 3 + (dx + 1); index 4 (the cell) is not
// read. The result has one decimal digit per quarter (thousands top-left,
// hundreds top-right, tens bottom-left, units bottom-right): 0 no edge
// neighbour, 1 only the vertical one, 2 only the horizontal one, 3 both
// without the diagonal, 4 all three.
int32_t ComputeAutotileCode(const std::array<uint8_t, 9>& mask);
