#pragma once
// The fields of the current map that the map and character commands read
// and write, gathered in one place so the commands do not depend on how
// the map names them.
#include <cstdint>
#include <vector>

#include "map/vizu_map.h"

inline int32_t CurrentMapNumber() { return g_map.mapId; }
inline int32_t CurrentMapWidth() { return g_map.Width(); }
inline int32_t CurrentMapHeight() { return g_map.Height(); }
inline int32_t& MapDisplayOriginX() { return g_map.displayX; }
inline int32_t& MapDisplayOriginY() { return g_map.displayY; }
// Cell layer `index` (0..2) as [x][y].
inline std::vector<std::vector<int32_t>>& MapLayer(int32_t index) {
  return g_map.mapData.layers[static_cast<size_t>(index)];
}
// The number of valid chip numbers: the live chip-setting list's length.
inline int32_t MapChipSettingCount() { return static_cast<int32_t>(g_map.tileFlags.size()); }
