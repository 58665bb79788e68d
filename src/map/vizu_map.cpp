#include "map/vizu_map.h"

#include <utility>

#include "state/run_state.h"

Vizu_Map g_map;
int32_t g_keepEventAppearance = 0;

void Vizu_Map::Setup(int32_t number) {
  mapNumber = number;
  refreshRequest = 1;
}

void Vizu_Map::ReloadLayers(int32_t number) { mapNumber = number; }

void Vizu_Map::Update() {
  g_runState.commandCounter = 0;
  if (refreshRequest) RefreshEvents();
}

void Vizu_Map::RefreshEvents() { refreshRequest = 0; }

void Vizu_Map::PlayMapAudio() {}

void ResetMap() {
  Vizu_Map fresh;
  g_map = std::move(fresh);
}
