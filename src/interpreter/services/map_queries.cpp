// The map services' answers to the variable operation plus about what the
// map's drawing holds: autotile information and a character's loaded sheet.
#include "interpreter/services/map_services.h"
#include "map/character_sprite.h"
#include "map/characters.h"
#include "map/map_drawing.h"
#include "map/tilemap.h"
#include "state/run_state.h"

// The tilemap that drew last answers; 0 while none draws the map.
int32_t MapServices::AutotileInfo(int32_t kind, int32_t value, int32_t halfX, int32_t halfY, int32_t layer,
                                  bool withQuarter) {
  if (g_runState.activeTilemap == nullptr) return 0;
  return g_runState.activeTilemap->AutotileInfo(kind, value, halfX, halfY, layer, withQuarter ? 1 : 0);
}

// The sprite loads its graphic, then says what it holds.
std::optional<SpriteSheetFacts> MapServices::SpriteSheet(Vizu_Character& character) {
  if (character.sprite == nullptr) return std::nullopt;
  Vizu_CharacterSprite& sprite = *character.sprite;
  sprite.LoadGraphics();
  SpriteSheetFacts facts;
  facts.tileGraphic = sprite.loadedTileGraphic >= 0;
  facts.columns = facts.tileGraphic ? 8 : sprite.columns;
  facts.cell = sprite.cell;
  return facts;
}
