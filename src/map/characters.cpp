/*
 * Holds the one player object and builds, places and names the characters that share its record.
 * Construction takes the basic settings first and derives the starting frame from them. Placement
 * turns a cell into half tiles, then into the quarter-pixel position, and only then reports the
 * move. The two name setters leave a flag behind, one on the run state and one on the character,
 * so that graphics are reloaded later.
 */
#include "map/characters.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "map/event_cell_index.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

Vizu_Player g_player;
FollowerArray& g_followers = g_player.followers;

namespace {

// Byte settings of "Vizu.dat" the record reads.
constexpr int32_t BYTE_FACING_DIRECTIONS = 1;  // 8 or 4
constexpr int32_t BYTE_PATTERN_COUNT = 7;      // 3 or 5

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The remainder of a signed division, skipped for a map without size.
int32_t WrapOnto(int32_t value, int32_t span) { return span > 0 ? value % span : value; }

}  // namespace

Vizu_Character::Vizu_Character() {
  eightDirFacing = g_vizuSettings.Byte(BYTE_FACING_DIRECTIONS) == 8 ? 1 : 0;
  ApplyVizuSettings();
  // ApplyVizuSettings sets basePattern but not pattern, so this copy has to follow it; with five
  // frames it gives 2 instead of the default 1.
  pattern = basePattern;
  // An empty graphic of the normal kind, as SetGraphicName("") gives, without
  // asking the sprites to reload: the global characters are made before the
  // run state exists.
  graphicName.clear();
  graphicKind = GRAPHIC_KIND_NORMAL;
}

// A half tile is g_tileSize * 2 quarter pixels: with 16-pixel tiles, half tile 10 and shift 3 give
// 320 + 12 = 332. The sum is formed in 64 bits so it can be clamped before it overflows.
int32_t Vizu_Character::FinePosition(int32_t halfTiles, int32_t shift) {
  const int64_t fine = int64_t{halfTiles} * g_tileSize * 2 + int64_t{4} * shift;
  return static_cast<int32_t>(std::clamp<int64_t>(fine, INT32_MIN, INT32_MAX));
}

void Vizu_Character::ApplyVizuSettings() {
  fullTileCollision = g_vizuSettings.Byte(BYTE_FULL_TILE_COLLISION) == 1 ? 1 : 0;
  stepSize = g_vizuSettings.wholeTileMovement() == 1 ? 2 : 1;
  const int32_t patterns = g_vizuSettings.Byte(BYTE_PATTERN_COUNT);
  // Any other count leaves both frames as they were.
  if (patterns == 3) basePattern = animBase = 1;
  if (patterns == 5) basePattern = animBase = 2;
}

void Vizu_Character::MoveTo(int32_t cellX, int32_t cellY, int32_t unit) {
  const int32_t w = g_map.Width(), h = g_map.Height();
  const int32_t perTile = unit + 1;
  if (cellX / perTile >= w || cellY / perTile >= h) {
    ReportError(true,
                FormatCatalogText("エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました",
                                  {id, cellX, cellY, g_map.mapId}),
                FormatCatalogText("強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です", {w - 1, h - 1}), "");
    cellX = std::min(cellX, w - 1);
    cellY = std::min(cellY, h - 1);
  }
  // Tile 5 with unit 0 becomes x = 10; half tile 5 with unit 1 stays 5.
  x = WrapOnto(cellX, 2 * w) * (2 - unit);
  y = WrapOnto(cellY, 2 * h) * (2 - unit);
  shiftX = shiftY = 0;
  restoreDirection = 0;
  realX = FinePosition(x, 0);
  realY = FinePosition(y, 0);
  NoteCharacterMoved(*this);
}

void Vizu_Character::SetGraphicName(const std::string& name) {
  if (GraphicLocked()) return;
  graphicName = name;
  graphicKind = GRAPHIC_KIND_NORMAL;
  // A later match wins over an earlier one. The tests are case-sensitive: "CAT.png" is kind T,
  // "cat.png" stays normal.
  if (Contains(name, "T.png") || Contains(name, "T.PNG")) graphicKind = GRAPHIC_KIND_T;
  if (Contains(name, "TX.png") || Contains(name, "TX.PNG")) graphicKind = GRAPHIC_KIND_TX;
  if (Contains(name, "$.png") || Contains(name, "$.PNG")) graphicKind = GRAPHIC_KIND_SINGLE;
  g_runState.eventGraphicsReload = 1;
}

void Vizu_Character::SetOverlayGraphicName(const std::string& name, int32_t number) {
  if (GraphicLocked()) return;
  number = std::clamp(number, 1, MAX_OVERLAY_NAMES);
  // Chip 3 on an empty list puts two empty names before it; clearing that chip again empties the
  // whole list.
  if (static_cast<int32_t>(overlayNames.size()) < number) overlayNames.resize(static_cast<size_t>(number));
  overlayNames[static_cast<size_t>(number - 1)] = name;
  overlayChanged = 1;
  while (!overlayNames.empty() && overlayNames.back().empty()) overlayNames.pop_back();
}

void ResetPlayer() {
  // Assigning in place keeps g_followers bound to the new followers.
  g_player = Vizu_Player();
  // Only the low byte is kept, so -1 becomes 255, the value for no companion.
  g_player.triggerRange[0] = static_cast<uint8_t>(g_system.playerCompanionGraphic & 0xFF);
}

bool MainInterpreterIdle() { return !g_system.interpreter || !g_system.interpreter->Running(); }
