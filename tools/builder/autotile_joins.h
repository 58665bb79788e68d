#pragma once
// Gives the autotile cells of a map layer their corner codes, as a map
// editor does when the author paints them: each quarter's block follows
// which of its neighbours the cell joins.
#include <cstdint>
#include <functional>

#include "data/map_data.h"

// Whether an autotile cell of number `autotile` (2..32) joins a
// neighbour holding `neighbour` in the same layer. A neighbour outside the
// map always joins, so a shape runs on past the edge.
using AutotileJoins = std::function<bool(int32_t autotile, int32_t neighbour)>;

// The usual rule: a neighbour joins when it holds the same autotile.
bool JoinsSameAutotile(int32_t autotile, int32_t neighbour);

// Rewrites every cell of `layer` that holds an autotile of 2..32 as that
// autotile with the corner codes of its eight neighbours.
void JoinAutotiles(MapData& map, int32_t layer, const AutotileJoins& joins = JoinsSameAutotile);
