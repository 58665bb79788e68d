#pragma once
// Small helpers for painting and peopling the demo's maps: a rectangle of
// cells, an autotile's cell value, and a one-page event.
#include <cstdint>
#include <string>
#include <vector>

#include "data/map_data.h"

// A layer holds a basic chip as its number (tile id chip + 32) and
// autotile `k` as this value, without corner codes (JoinAutotiles gives them).
inline constexpr int32_t DemoAutotileCell(int32_t k) { return k * EMPTY_MAP_CELL; }

// Sets every cell of layer `layer` from (x0, y0) to (x1, y1), both included.
void PaintCells(MapData& map, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cell);

// A page with this graphic, trigger, options byte and commands.
MapEventPage DemoPage(const std::string& graphic, uint8_t trigger, uint8_t options, std::vector<EventCommand> commands);

// Appends an event with these pages at (x, y); its id is the list's size.
// Returns the id.
int32_t AppendDemoEvent(MapData& map, const std::string& name, int32_t x, int32_t y, std::vector<MapEventPage> pages);
