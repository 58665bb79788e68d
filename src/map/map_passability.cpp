// Tile ids and passability: how a cell of the three layers becomes a tile
// id, and how the per-id flag words answer the movement questions. Positions
// are half tiles; a character at (x, y) stands with its feet on row y + 1
// across columns x and x + 1. Parities are plain even or odd, also below 0.
#include <algorithm>

#include "data/basic_settings.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"

using movement_math::WrapInto;

namespace {

constexpr int32_t TOP_LAYER = MAP_LAYER_COUNT - 1;

bool Odd(int32_t v) { return (v & 1) != 0; }

// The tile id of a cell value: autotile k (k x 100000 + pieces) is k - 1,
// basic chip c is c + 32.
int32_t TileIdOfCell(int32_t cell) {
  return cell >= AUTOTILE_CELL_UNIT ? cell / AUTOTILE_CELL_UNIT - 1 : cell + FIRST_CHIP_TILE_ID;
}

// The quarter bit that blocks half-tile cell (c, r) in quarter mode.
int32_t QuarterBit(int32_t c, int32_t r) {
  if (!Odd(c)) return Odd(r) ? TILE_EDGE_LEFT : TILE_EDGE_UP;
  return Odd(r) ? TILE_EDGE_DOWN : TILE_EDGE_RIGHT;
}

// The mask of the edge a step in direction d crosses: 1, 2, 4, 8 for d = 2,
// 4, 6, 8 (the odd digits share their lower even one); 0 for 0, 1 and 10.
int32_t DirectionMask(int32_t d) {
  const int32_t e = d / 2 - 1;
  return e < 0 || e > 3 ? 0 : 1 << e;
}

}  // namespace

int32_t Vizu_Map::TileIdAt(int32_t x, int32_t y, int32_t layer) const {
  const int32_t w = Width(), h = Height();
  if (w <= 0 || h <= 0 || layer < 0 || layer > TOP_LAYER) return -1;
  return TileIdOfCell(mapData.Cell(layer, WrapInto(x, 2 * w) / 2, WrapInto(y, 2 * h) / 2));
}

int32_t Vizu_Map::FlagsOf(int32_t tileId) const {
  return tileId >= 0 && static_cast<size_t>(tileId) < tileFlags.size() ? tileFlags[static_cast<size_t>(tileId)] : 0;
}

namespace {

// The topmost layer at or below `top` whose tile on tile (tileX, tileY) of
// a map with a size is not id 0, or layer 0; its id goes into `id`.
int32_t TopmostTileOn(const Vizu_Map& map, int32_t tileX, int32_t tileY, int32_t top, int32_t& id) {
  for (int32_t layer = top; layer > 0; --layer) {
    id = TileIdOfCell(map.mapData.Cell(layer, tileX, tileY));
    if (id != 0) return layer;
  }
  id = TileIdOfCell(map.mapData.Cell(0, tileX, tileY));
  return 0;
}

// The same for half-tile cell (c, r), wrapped onto the map; id -1 (and the
// layer `top`) on a map without a size.
int32_t TopmostTile(const Vizu_Map& map, int32_t c, int32_t r, int32_t top, int32_t& id) {
  const int32_t w = map.Width(), h = map.Height();
  if (w <= 0 || h <= 0) {
    id = -1;
    return top;
  }
  return TopmostTileOn(map, WrapInto(c, 2 * w) / 2, WrapInto(r, 2 * h) / 2, top, id);
}

bool HasFlags(const Vizu_Map& map, int32_t id) {
  return id >= 0 && static_cast<size_t>(id) < map.tileFlags.size();
}

// Edge mode: may column i (0 at x, 1 at x + 1) of a character at (x, y) be
// left in direction d with the tile's flags f.
bool EdgeAllows(int32_t f, int32_t i, int32_t x, int32_t y, int32_t d, int32_t step) {
  if ((f & TILE_WALL) == TILE_WALL) return false;
  if (d == 6 && i == 0 && (f & TILE_EDGE_RIGHT) && Odd(x)) return false;
  if (d == 4 && i == 1 && (f & TILE_EDGE_LEFT) && Odd(x)) return false;
  if (step == 1 && (f & DirectionMask(d)) != 0) {
    if ((d == 6 || d == 4) && i == 0 && !Odd(x)) return false;
    if (d == 2 && !Odd(y) && (f & TILE_EDGE_DOWN)) return false;
    if (d == 8 && Odd(y) && (f & TILE_EDGE_UP)) return false;
  }
  if (step == 2) {
    if ((d == 2 && (f & TILE_EDGE_DOWN)) || (d == 8 && (f & TILE_EDGE_UP)) || (d == 4 && (f & TILE_EDGE_LEFT)) ||
        (d == 6 && (f & TILE_EDGE_RIGHT)))
      return false;
  }
  return true;
}

}  // namespace

bool Vizu_Map::IsPassable(int32_t x, int32_t y, int32_t d, int32_t step, bool fullTileCollision) const {
  const int32_t w = Width(), h = Height();
  if (!loopX && (x < 0 || x >= 2 * w - 1)) return false;
  if (!loopY && (y < (fullTileCollision ? -1 : 0) || y >= 2 * h - 1)) return false;
  const int32_t r = y + 1;
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t c = x + i;
    for (int32_t top = TOP_LAYER; top >= 0;) {
      int32_t id = 0;
      const int32_t layer = TopmostTile(*this, c, r, top, id);
      if (!HasFlags(*this, id)) return false;
      const int32_t f = tileFlags[static_cast<size_t>(id)];
      if (f & TILE_QUARTERS) {
        if (step == 2 && (f & TILE_WALL) != 0) return false;
        if (f & QuarterBit(c, r)) return false;
      } else if (!EdgeAllows(f, i, x, y, d, step)) {
        return false;
      }
      if (!(f & TILE_DEFER)) break;
      top = layer - 1;
    }
  }
  return true;
}

bool Vizu_Map::IsCellPassable(int32_t x, int32_t y) const {
  const int32_t w = Width(), h = Height();
  if (!loopX && (x < 0 || x >= 2 * w)) return false;
  if (!loopY && (y < 0 || y >= 2 * h)) return false;
  for (int32_t top = TOP_LAYER; top >= 0;) {
    int32_t id = 0;
    const int32_t layer = TopmostTile(*this, x, y, top, id);
    if (!HasFlags(*this, id)) return false;
    const int32_t f = tileFlags[static_cast<size_t>(id)];
    if ((f & TILE_WALL) == TILE_WALL) return false;
    const bool lookThrough = (f & TILE_DEFER) || ((f & TILE_ABOVE) && !(f & TILE_QUARTERS));
    if (lookThrough) {
      top = layer - 1;
      continue;
    }
    if (f & TILE_QUARTERS) return (f & QuarterBit(x, y)) == 0;
    return true;
  }
  return true;
}

bool Vizu_Map::IsCounterCell(int32_t x, int32_t y) const {
  if (mapId < 0 || Width() <= 0 || Height() <= 0) return false;
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    if (g_vizuSettings.wholeTileMovement() != 0) {
      if (FlagsOf(TileIdAt(x, y, layer)) & TILE_COUNTER) return true;
      continue;
    }
    bool allHaveIds = true, counter = false;
    for (int32_t dy = 0; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t id = TileIdAt(x + dx, y + dy, layer);
        if (id < 0) allHaveIds = false;
        if (FlagsOf(id) & TILE_COUNTER) counter = true;
      }
    if (allHaveIds && counter) return true;
  }
  return false;
}

int32_t Vizu_Map::TerrainTagAt(int32_t x, int32_t y) const {
  if (mapId < 0) return 0;
  const auto tagOf = [this](int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < terrainTags.size() ? terrainTags[static_cast<size_t>(id)] : 0;
  };
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    const int32_t a = tagOf(TileIdAt(x, y + 1, layer)), b = tagOf(TileIdAt(x + 1, y + 1, layer));
    if (a != 0 || b != 0) return std::max(a, b);
  }
  return 0;
}
