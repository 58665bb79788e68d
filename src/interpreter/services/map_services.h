#pragma once
// The operations the event commands call on the map and its characters.
// The default services call the map subsystem; a test installs its own
// (usually a recorder) to see the calls and to stand in for operations the
// map does not offer yet. Fields (the map's layers and sizes, the
// characters' positions and routes) are used directly, not through here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Vizu_Character;

// What a character's sprite holds of its loaded graphic.
struct SpriteSheetFacts {
  bool tileGraphic = false;  // a tile chip, not a file
  int32_t columns = 0;       // the sheet's pattern count (8 for a tile chip)
  int32_t cell = 0;          // the cell shown; the tile number + 1 for a tile chip
};

class MapServices {
 public:
  virtual ~MapServices() = default;
  // Queries of the variable operation plus (map_queries.cpp).
  // The tile-map renderer's autotile information `kind` (0..5) of the cell
  // on `layer` at half-tile (halfX, halfY) whose tile id is `value`, the
  // quarter counted when `withQuarter`; 0 while no renderer draws the map.
  virtual int32_t AutotileInfo(int32_t kind, int32_t value, int32_t halfX, int32_t halfY, int32_t layer,
                               bool withQuarter);
  // The character's sprite after it loaded its graphic; nothing when the
  // character has no sprite.
  virtual std::optional<SpriteSheetFacts> SpriteSheet(Vizu_Character& character);

  // Puts the character on cell (x, y): half tiles with halfTiles 1, whole
  // tiles otherwise.
  virtual void MoveTo(Vizu_Character& character, int32_t x, int32_t y, int32_t halfTiles);
  // A map event chooses its page again (appearanceOnly as the map takes it).
  virtual void Refresh(Vizu_Character& character, int32_t appearanceOnly);
  // Readies the operands of the route just given to the character.
  virtual void PrepareMoveRoute(Vizu_Character& character);
  // Runs the character's current route as far as it goes this call.
  virtual void RunMoveRoute(Vizu_Character& character);
  virtual void SetGraphicName(Vizu_Character& character, const std::string& name);
  // Puts every follower on the player.
  virtual void GatherFollowers();
  // Scrolls the display origin by dx, dy quarter pixels at `speed` (0..15).
  virtual void StartScroll(int32_t dx, int32_t dy, int32_t speed);
  // Overlay chip `number` (1..5) of the character.
  virtual void SetOverlayGraphicName(Vizu_Character& character, const std::string& name, int32_t number);
  // Slides the character by dx, dy pixels as far as it may move.
  virtual void SlideBy(Vizu_Character& character, int32_t dx, int32_t dy);
  // The character's sprite, when it has one, loads its graphics now.
  virtual void ReloadSprite(Vizu_Character& character);
};

MapServices& TheMapServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallMapServices(std::unique_ptr<MapServices> services);
