#pragma once
// The current map (g_map). Until the map subsystem is built, a map is only
// its number, size, loop flags and display origin: loading one takes its
// number, and the update opens the interpreters' command budget for the
// frame and clears a pending refresh.
#include <cstdint>
#include <vector>

#include "data/common_event_start.h"
#include "data/map_data.h"
#include "data/tile_set.h"

// One axis of the screen shake.
struct MapShake {
  int32_t power = 0;
  int32_t speed = 0;
  int32_t framesLeft = 0;
  uint8_t active = 0;
};

class Vizu_Map {
 public:
  // Loads map `mapNumber`; on a failed load sets the scene number to -1.
  // The parallel common events' list is built when it is empty (so running
  // ones survive a transfer) and every entry is tested.
  void Setup(int32_t mapNumber);
  // Reloads only the cell layers of map `mapNumber`.
  void ReloadLayers(int32_t mapNumber);
  // The per-frame update: opens the command budget (the run state's command
  // counter back to 0), then a pending refresh.
  void Update();
  // Chooses the events' pages again and tests every parallel common event.
  void RefreshEvents();
  // Starts the map's BGM and BGS.
  void PlayMapAudio();

  int32_t mapNumber = -1;
  int32_t width = 20, height = 15;  // in tiles
  int32_t displayOriginX = 0, displayOriginY = 0;  // quarter pixels
  uint8_t loopX = 0, loopY = 0;
  uint8_t refreshRequest = 0;
  std::vector<ParallelCommonEntry> parallelEntries;
  std::vector<TileSet> tileSets;  // the tileset list, filled by LoadTileSets
  int32_t scrollRestX = 0, scrollRestY = 0;  // scroll still to go
  MapShake shakeX, shakeY;
  int32_t tileSet = 0;
  std::vector<int32_t> tileFlags;         // the live chip settings
  std::vector<int32_t> tileFlagsAtSetup;  // their copy from the map's set-up
  std::vector<int32_t> terrainTags;
  // The map record: its three cell layers ([layer][x][y]).
  MapData mapData;
};

extern Vizu_Map g_map;
// While 1, an event choosing its page again keeps its current appearance.
extern int32_t g_keepEventAppearance;

// Replaces g_map by a fresh one, as the restart point does.
void ResetMap();
