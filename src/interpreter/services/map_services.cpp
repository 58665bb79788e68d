/*
 * Passes the commands' map operations on to the given character, to g_player or to g_map, and
 * keeps no state of its own. Most calls go through unchanged; MoveTo first brings its coordinates
 * to one unit. The accessor at the end returns whatever object the slot holds at that moment.
 */
#include "interpreter/services/map_services.h"

#include "interpreter/command_operands.h"
#include "interpreter/services/service_slot.h"
#include "map/characters.h"
#include "map/map_drawing.h"
#include "map/vizu_map.h"

void MapServices::MoveTo(Vizu_Character& character, int32_t x, int32_t y, int32_t halfTiles) {
  // Whole tiles are doubled here, without overflow, so the map only sees
  // half tiles.
  const auto halves = [&](int32_t v) { return halfTiles == 1 ? v : SaturateToInt32(static_cast<int64_t>(v) * 2); };
  // The third argument is a fixed 1 because both paths now give half tiles: whole tile 7 arrives
  // as 14, while 7 given with halfTiles 1 stays 7. Any halfTiles value other than 1 doubles.
  character.MoveTo(halves(x), halves(y), 1);
}

void MapServices::Refresh(Vizu_Character& character, int32_t appearanceOnly) { character.Refresh(appearanceOnly); }

void MapServices::PrepareMoveRoute(Vizu_Character& character) { character.PrepareMoveRoute(); }

void MapServices::RunMoveRoute(Vizu_Character& character) { character.RunMoveRoute(); }

void MapServices::SetGraphicName(Vizu_Character& character, const std::string& name) {
  character.SetGraphicName(name);
}

void MapServices::GatherFollowers() { g_player.GatherFollowers(); }

// The map scrolls by its own update; the interpreter's scroll wait lasts
// while distance is left.
void MapServices::StartScroll(int32_t dx, int32_t dy, int32_t speed) { g_map.StartScroll(dx, dy, speed); }

void MapServices::SetOverlayGraphicName(Vizu_Character& character, const std::string& name, int32_t number) {
  character.SetOverlayGraphicName(name, number);
}

void MapServices::SlideBy(Vizu_Character& character, int32_t dx, int32_t dy) { character.SlideBy(dx, dy); }

void MapServices::ReloadSprite(Vizu_Character& character) {
  // A character may have no sprite, and the call then does nothing.
  if (character.sprite != nullptr) character.sprite->LoadGraphics();
}

MapServices& TheMapServices() { return ServiceSlot<MapServices>::Get(); }

// The slot takes ownership and destroys the object it held, so a reference taken earlier from
// TheMapServices must not be used afterwards.
void InstallMapServices(std::unique_ptr<MapServices> services) {
  ServiceSlot<MapServices>::Install(std::move(services));
}
