#pragma once
// Filling a rectangle of a map layer with a chip, with the autotile corner
// codes recomputed on its edge and around it.
#include <cstdint>
#include <vector>

using ChipLayer = std::vector<std::vector<int32_t>>;  // [x][y]

// The cell value of chip number `chip`: autotile slots (below 32) with full
// corners, basic chips counted from 0.
int32_t ChipCellValue(int32_t chip);
// Fills x..x+w-1, y..y+h-1 (cut at the edge of the map and of the layer) of
// `layer`, a map of width x height cells, then recomputes the corner codes
// of every autotile cell on the rectangle's edge and in the ring around it.
// Nothing happens when (x, y) lies outside.
void FillChipRectangle(ChipLayer& layer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t chip);
