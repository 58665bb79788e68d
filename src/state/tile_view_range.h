#pragma once
// The bounds of the tile drawing kept from one frame to the next, so the
// drawing sees when the visible part of the map moved.
#include <array>
#include <cstdint>

struct TileViewRange {
  std::array<int32_t, 6> bounds = {-99999, -99999, -99999, -99999, -99999, -99999};
  bool operator==(const TileViewRange&) const = default;
};
