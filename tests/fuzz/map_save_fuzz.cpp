// Fuzz target: the map's save section with its character sections, read
// into a small map of two events. The first byte picks the save version
// (and bit 7 the code-page texts); a section of the newest version that
// reads is written, read into the same start map and written again, and
// both writes must agree.
#include <array>
#include <cstdlib>
#include <vector>

#include "data/save_cursor.h"
#include "map/vizu_map.h"

namespace {

constexpr std::array<int16_t, 12> VERSIONS = {99, 104, 105, 114, 115, 120, 133, 137, 138, 139, 140, 142};

void StartMap() {
  ResetMap();
  g_map.mapId = 0;
  g_map.mapData.header.width = 3;
  g_map.mapData.header.height = 2;
  g_map.mapData.ResizeLayers();
  g_map.tileSets.assign(1, TileSet());
  g_map.events.emplace_back(0, MapEvent{});
  g_map.events.emplace_back(0, MapEvent{});
}

std::vector<uint8_t> Written() {
  g_saveCursor.StartWriting(false);
  g_map.WriteSave();
  return g_saveCursor.buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int16_t version = VERSIONS[data[0] % VERSIONS.size()];
  StartMap();
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 1, data + size));
  g_saveVersion = version;
  g_saveUtf8 = (data[0] & 0x80) ? 0 : 1;
  if (!g_map.ReadSave(false) || version != SAVE_VERSION_WRITTEN) return 0;
  const std::vector<uint8_t> first = Written();
  StartMap();
  g_saveCursor.StartReading(first);
  g_saveUtf8 = 1;
  if (!g_map.ReadSave(false) || Written() != first) std::abort();
  return 0;
}
