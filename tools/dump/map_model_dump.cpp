// What the map model makes of a map of a game: the tile id of every cell per
// layer, where a character of half-tile steps may go from each half-tile
// position, and the page each event takes with every variable 0.
#include <filesystem>
#include <iterator>
#include <string>

#include "dump/data_dump.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "map/vizu_map.h"

namespace {

// The four straight directions and their bits in a passability cell.
constexpr int32_t DIRECTIONS[] = {2, 4, 6, 8};

char HexDigit(int32_t v) { return "0123456789abcdef"[v & 0xF]; }

}  // namespace

DumpResult DumpMapModel(const std::string& path, const std::vector<TileSet>& tileSets) {
  const std::string fileName = std::filesystem::path(path).filename().string();
  DumpResult result{false, {}};
  Vizu_Map& map = g_map;
  ResetMap();
  if (!map.mapData.LoadFile(path, fileName)) {
    result.text = "damaged: not readable as a map\n";
    return result;
  }
  result.ok = true;
  map.mapId = 0;
  map.tileSets = tileSets;
  const int32_t number = map.mapData.header.tileSetNumber;
  if (number >= 0 && static_cast<size_t>(number) < tileSets.size()) {
    map.tileFlags = tileSets[static_cast<size_t>(number)].chipFlags;
    map.terrainTags = tileSets[static_cast<size_t>(number)].chipTags;
  }
  std::string& t = result.text;
  const int32_t w = map.Width(), h = map.Height();
  for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    t += "tile ids, layer " + std::to_string(layer) + ":\n";
    for (int32_t y = 0; y < h; ++y) {
      t += " ";
      for (int32_t x = 0; x < w; ++x) t += " " + std::to_string(map.TileIdAt(2 * x, 2 * y, layer));
      t += "\n";
    }
  }
  t += "passability by half tile (a hex digit: 1 down, 2 left, 4 right, 8 up may be left):\n";
  for (int32_t y = 0; y < 2 * h; ++y) {
    t += "  ";
    for (int32_t x = 0; x < 2 * w; ++x) {
      int32_t bits = 0;
      for (size_t i = 0; i < std::size(DIRECTIONS); ++i)
        if (map.IsPassable(x, y, DIRECTIONS[i], 1, false)) bits |= 1 << i;
      t += HexDigit(bits);
    }
    t += "\n";
  }
  for (const MapEvent& record : map.mapData.events) {
    const Vizu_Event event(0, record);
    t += "event " + std::to_string(event.id) + " at half tiles (" + std::to_string(event.x) + ", " +
         std::to_string(event.y) + ") page " + std::to_string(event.pageIndex) + " trigger " +
         std::to_string(event.trigger) + (event.startRequested ? " start requested" : "") + "\n";
  }
  ResetMap();
  return result;
}
