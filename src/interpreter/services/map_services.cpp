#include "interpreter/services/map_services.h"

#include "interpreter/command_operands.h"
#include "map/characters.h"
#include "map/vizu_map.h"

void MapServices::MoveTo(Vizu_Character& character, int32_t x, int32_t y, int32_t halfTiles) {
  // Whole tiles are doubled here, without overflow, so the map only sees
  // half tiles.
  const auto halves = [&](int32_t v) { return halfTiles == 1 ? v : SaturateToInt32(static_cast<int64_t>(v) * 2); };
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

namespace {
std::unique_ptr<MapServices>& InstalledMapServices() {
  static std::unique_ptr<MapServices> services = std::make_unique<MapServices>();
  return services;
}
}  // namespace

MapServices& TheMapServices() { return *InstalledMapServices(); }

void InstallMapServices(std::unique_ptr<MapServices> services) {
  InstalledMapServices() = services ? std::move(services) : std::make_unique<MapServices>();
}
