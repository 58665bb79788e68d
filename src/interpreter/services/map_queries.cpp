// The map services' answers to the variable operation plus about what the
// map's drawing holds: autotile information and a character's loaded sheet.
#include "interpreter/services/map_services.h"
#include "map/characters.h"
#include "map/map_drawing.h"

// The renderer does not answer for autotiles yet.
int32_t MapServices::AutotileInfo(int32_t, int32_t, int32_t, int32_t, int32_t, bool) { return 0; }

// The sprite loads its graphic; until the drawing keeps the loaded sheet,
// a tile chip is known from the character and a file sheet counts as empty.
std::optional<SpriteSheetFacts> MapServices::SpriteSheet(Vizu_Character& character) {
  if (character.sprite == nullptr) return std::nullopt;
  character.sprite->LoadGraphics();
  SpriteSheetFacts facts;
  if (character.tileGraphic >= 0) {
    facts.tileGraphic = true;
    facts.columns = 8;
    facts.cell = character.tileGraphic + 1;
  }
  return facts;
}
