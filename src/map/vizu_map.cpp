/*
 * Builds, clears and replaces the one current map, g_map, and has its events and parallel common
 * events test again what should run.
 */
#include "map/vizu_map.h"

#include <utility>

#include "map/map_host.h"
#include "state/run_state.h"

Vizu_Map g_map;
std::vector<Vizu_Event>& g_mapEvents = g_map.events;
int32_t g_keepEventAppearance = 0;

Vizu_Map::Vizu_Map() { Reset(); }

void Vizu_Map::Reset() {
  mapId = -1;
  displayX = displayY = 0;
  scrollDirX = scrollDirY = 0;
  scrollRestX = scrollRestY = 0;
  scrollSpeedX = scrollSpeedY = 0;
  zoomTargetX = zoomStartX = zoomTargetY = zoomStartY = 0;
  zoomTarget = zoomStart = 100;
  zoomFrames = zoomLeft = 0;
  zoomX = zoomY = 0;
  zoom = 100;
  refreshRequested = 0;
  frameCounter = 0;
  shakeOffsetX = shakeOffsetY = 0;
  shakeX = MapShake();
  shakeY = MapShake();
  events.clear();
  eventCells.Forget();
  parallelCommonEvents.clear();
  reservedList.clear();
}

void Vizu_Map::RefreshEvents() {
  if (mapId >= 0) {
    TheMapHost().SetSelfVariableMap(mapId);
    // A refresh may start an interpreter that changes the list; walk by index.
    for (size_t i = 0; i < events.size(); ++i) events[i].Refresh(0);
    for (ParallelCommonEntry& entry : parallelCommonEvents) StartCommonEventIfTriggered(entry);
  }
  // Cleared even with no map loaded, so the request does not linger.
  refreshRequested = 0;
}

void ResetMap() {
  Vizu_Map fresh;
  // Assigns into the same object, so the g_mapEvents reference stays good. Unlike Reset, this also
  // replaces the tile data, tilesets and name index.
  g_map = std::move(fresh);
}
