// Fuzz target: the player's save section with its five followers and the
// step and slide histories. The first byte picks the save version (and bit
// 7 the code-page texts); a section of the newest version that reads is
// written, read into a fresh player and written again, and both writes must
// agree.
#include <array>
#include <cstdlib>
#include <vector>

#include "data/save_cursor.h"
#include "map/characters.h"
#include "map/vizu_map.h"

namespace {

constexpr std::array<int16_t, 6> VERSIONS = {120, 137, 138, 139, 140, 142};

std::vector<uint8_t> Written(const Vizu_Player& player) {
  g_saveCursor.StartWriting(false);
  player.WriteSave();
  return g_saveCursor.buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int16_t version = VERSIONS[data[0] % VERSIONS.size()];
  ResetMap();
  Vizu_Player player;
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 1, data + size));
  g_saveVersion = version;
  g_saveUtf8 = (data[0] & 0x80) ? 0 : 1;
  if (!player.ReadSave() || version != SAVE_VERSION_WRITTEN) return 0;
  const std::vector<uint8_t> first = Written(player);
  Vizu_Player again;
  g_saveCursor.StartReading(first);
  g_saveUtf8 = 1;
  if (!again.ReadSave() || Written(again) != first) std::abort();
  return 0;
}
