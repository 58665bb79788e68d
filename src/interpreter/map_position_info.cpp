// Map-position information of the variable operation plus: terrain tags,
// the event standing there, passability, chip numbers, autotile
// information and tile flags of a cell, given in tiles or half tiles.
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "interpreter/command_operands.h"
#include "interpreter/services/map_services.h"
#include "interpreter/variable_plus_info.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "state/startup_globals.h"

int32_t g_positionWarningPending = 1;

namespace {

constexpr int32_t TOP_LAYER = MAP_LAYER_COUNT - 1;
// From this editor version a half-tile terrain query takes the topmost
// layer with a tag at the cell itself.
constexpr int32_t CELL_TAG_VERSION = 318;
// Up to this version the same rule held; between them the tag under a
// character's feet was read.
constexpr int32_t FEET_TAG_FIRST_VERSION = 203;
constexpr int32_t CHIP_NUMBERING_VERSION = 230;
constexpr int32_t POSITION_REPORT_VERSION = 230;
constexpr int32_t FIRST_AUTOTILE_ID = 1, LAST_AUTOTILE_ID = 31;
// Tile ids of autotiles that data of older versions does not have.
constexpr int32_t NEW_AUTOTILE_FIRST = 16;

int32_t TagOf(int32_t tileId) {
  const std::vector<uint8_t>& tags = g_map.terrainTags;
  return tileId >= 0 && static_cast<size_t>(tileId) < tags.size() ? tags[static_cast<size_t>(tileId)] : 0;
}

// The tag of the topmost layer whose tile at half-tile cell (x, y) has one.
int32_t TopmostTagAt(int32_t x, int32_t y) {
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer)
    if (const int32_t tag = TagOf(g_map.TileIdAt(x, y, layer)); tag != 0) return tag;
  return 0;
}

int32_t TerrainQuery(int32_t x, int32_t y, bool halfTiles, int32_t hx, int32_t hy) {
  if (!halfTiles) return g_map.TerrainTagAt(hx, hy);
  if (g_editorVersion >= CELL_TAG_VERSION || g_editorVersion < FEET_TAG_FIRST_VERSION) return TopmostTagAt(x, y);
  return g_map.TerrainTagAt(x, y);
}

bool ErasedOrErasing(const Vizu_Event& event) { return event.erased != 0 || event.eraseTotal != -1; }

int32_t EventStandingAt(int32_t x, int32_t y, bool halfTiles) {
  for (const Vizu_Event& event : g_map.events) {
    if (ErasedOrErasing(event)) continue;
    const bool here = halfTiles ? event.x == x && event.y == y : event.x / 2 == x && event.y / 2 == y;
    if (here) return event.id;
  }
  return -1;
}

bool IsBlocked(bool halfTiles, int32_t hx, int32_t hy) {
  if (halfTiles) return !g_map.IsCellPassable(hx, hy);
  // A whole tile: its lower half, and the half row above it too when the
  // game moves by whole tiles.
  const bool fullTile = g_vizuSettings.Byte(BYTE_FULL_TILE_COLLISION) == 1;
  if (!g_map.IsPassable(hx, hy, 0, 2, fullTile)) return true;
  return g_vizuSettings.wholeTileMovement() == 1 &&
         !g_map.IsPassable(hx, SaturateToInt32(int64_t{hy} - 1), 0, 2, fullTile);
}

// The layer (2, 1, 0) of the topmost tile that is not empty (id 0), or -1.
int32_t TopmostFilledLayer(int32_t hx, int32_t hy) {
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer)
    if (g_map.TileIdAt(hx, hy, layer) != 0) return layer;
  return -1;
}

int32_t LayerTag(bool halfTiles, int32_t hx, int32_t hy, int32_t layer) {
  if (halfTiles) return TagOf(g_map.TileIdAt(hx, hy, layer));
  const int32_t below = SaturateToInt32(int64_t{hy} + 1);
  return std::max(TagOf(g_map.TileIdAt(hx, below, layer)),
                  TagOf(g_map.TileIdAt(SaturateToInt32(int64_t{hx} + 1), below, layer)));
}

int32_t AutotileQuery(bool halfTiles, int32_t hx, int32_t hy, int32_t kind) {
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    const int32_t id = g_map.TileIdAt(hx, hy, layer);
    if (id >= FIRST_AUTOTILE_ID && id <= LAST_AUTOTILE_ID)
      return TheMapServices().AutotileInfo(kind, id, hx, hy, layer, halfTiles);
  }
  return 0;
}

// The five flags the game reads of a tile, as bits 0..4.
int32_t FlagBits(int32_t tileId) {
  if (tileId < 0 || static_cast<size_t>(tileId) >= g_map.tileFlags.size()) return -1;
  const int32_t f = g_map.tileFlags[static_cast<size_t>(tileId)];
  return ((f & TILE_ABOVE) ? 1 : 0) | ((f & TILE_ROW_DRAW) ? 2 : 0) | ((f & TILE_DEFER) ? 4 : 0) |
         ((f & TILE_BUSH) ? 8 : 0) | ((f & TILE_COUNTER) ? 16 : 0);
}

}  // namespace

int32_t ChipNumberForData(int32_t tileId) {
  if (g_editorVersion >= CHIP_NUMBERING_VERSION && g_vizuSettings.dataUtf8 != 0) return tileId;
  if (tileId >= NEW_AUTOTILE_FIRST && tileId < FIRST_CHIP_TILE_ID) return -1;
  return tileId >= FIRST_CHIP_TILE_ID ? tileId - NEW_AUTOTILE_FIRST : tileId;
}

void WarnOncePositionOffMap(int32_t x, int32_t y, bool halfTiles) {
  if (!g_testPlay || !g_positionWarningPending || (g_testPlayFlags & TEST_PLAY_FLAG_NO_POSITION_WARNINGS)) return;
  const int64_t m = halfTiles ? 2 : 1;
  const int64_t width = m * g_map.Width(), height = m * g_map.Height();
  if (x >= 0 && y >= 0 && x < width && y < height) return;
  g_positionWarningPending = 0;
  if (g_editorVersion < POSITION_REPORT_VERSION) return;
  ReportError(true,
              GetCatalogText("【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です "
                             "(動作は可、このｴﾗｰは1度だけ表示されます)"),
              FormatCatalogText("指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）",
                                {x, y, SaturateToInt32(width - 1), SaturateToInt32(height - 1)}),
              BuildErrorLocation());
}

int32_t MapPositionInformation(int32_t x, int32_t y, bool halfTiles, int32_t query) {
  // Half-tile cell of the position: whole tiles are doubled.
  const int32_t hx = halfTiles ? x : SaturateToInt32(int64_t{x} * 2);
  const int32_t hy = halfTiles ? y : SaturateToInt32(int64_t{y} * 2);
  switch (query) {
    case 0: return TerrainQuery(x, y, halfTiles, hx, hy);
    case 1: return EventStandingAt(x, y, halfTiles);
    case 2: return IsBlocked(halfTiles, hx, hy) ? 1 : 0;
    case 3: return IsBlocked(halfTiles, hx, hy) || !IsCellFreeOfEvents(hx, hy) ? 1 : 0;
    case 4: {
      const int32_t layer = TopmostFilledLayer(hx, hy);
      return ChipNumberForData(layer < 0 ? 0 : g_map.TileIdAt(hx, hy, layer));
    }
    case 5:
    case 6:
    case 7: return ChipNumberForData(g_map.TileIdAt(hx, hy, query - 5));
    case 8:
    case 9:
    case 10: return LayerTag(halfTiles, hx, hy, query - 8);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return AutotileQuery(halfTiles, hx, hy, query - 11);
    case 16: return ChipNumberForData(AutotileQuery(halfTiles, hx, hy, query - 11));
    case 17:
    case 18:
    case 19: return FlagBits(g_map.TileIdAt(hx, hy, query - 17));
    default: return 0;
  }
}
