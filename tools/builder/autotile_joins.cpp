/*
 * Recomputes the corner codes of the autotile cells in one layer from a copy of that layer, asking
 * a join rule about each cell and its neighbours.
 */
#include "builder/autotile_joins.h"

#include <array>

#include "interpreter/autotile_code.h"

namespace {

constexpr int32_t AUTOTILE_UNIT = 100'000;
constexpr int32_t LAST_AUTOTILE = 32;

}  // namespace

bool JoinsSameAutotile(int32_t autotile, int32_t neighbour) {
  // Without the sign check, a neighbour of -1 would divide to 0 and pass for autotile 0. A
  // neighbour of 300012 divides to 3, so it joins autotile 3.
  return neighbour >= 0 && neighbour / AUTOTILE_UNIT == autotile;
}

void JoinAutotiles(MapData& map, int32_t layer, const AutotileJoins& joins) {
  if (layer < 0 || static_cast<size_t>(layer) >= map.layers.size()) return;
  auto& cells = map.layers[static_cast<size_t>(layer)];
  const int32_t width = static_cast<int32_t>(cells.size());
  // Codes are read from the cells as they were, so the order of the
  // rewrite does not matter.
  const auto original = cells;
  for (int32_t x = 0; x < width; ++x) {
    const int32_t height = static_cast<int32_t>(original[static_cast<size_t>(x)].size());
    for (int32_t y = 0; y < height; ++y) {
      const int32_t autotile = original[static_cast<size_t>(x)][static_cast<size_t>(y)] / AUTOTILE_UNIT;
      if (autotile < 2 || autotile > LAST_AUTOTILE) continue;
      std::array<uint8_t, 9> mask{};
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t nx = x + dx, ny = y + dy;
          const bool outside = nx < 0 || nx >= width || ny < 0 ||
                               ny >= static_cast<int32_t>(original[static_cast<size_t>(nx)].size());
          // The mask is filled row by row: dx = -1, dy = -1 is index 0, the cell itself 4, dx = 1,
          // dy = 1 is 8. Testing `outside` first keeps the lookup within the layer.
          mask[static_cast<size_t>((dy + 1) * 3 + dx + 1)] =
              outside || joins(autotile, original[static_cast<size_t>(nx)][static_cast<size_t>(ny)]) ? 1 : 0;
        }
      }
      cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = autotile * AUTOTILE_UNIT + ComputeAutotileCode(mask);
    }
  }
}
