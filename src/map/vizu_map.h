#pragma once
// The current map (g_map). Until the map subsystem is built, a map is only
// its number, size, loop flags and display origin: loading one takes its
// number, and the update opens the interpreters' command budget for the
// frame and clears a pending refresh.
#include <cstdint>
#include <vector>

#include "data/tile_set.h"

// A parallel common event of the current map: its number and whether an
// interpreter is running it.
struct ParallelCommonEntry {
  int32_t commonEventId = 0;
  bool running = false;
};

class Vizu_Map {
 public:
  // Loads map `mapNumber`; on a failed load sets the scene number to -1.
  void Setup(int32_t mapNumber);
  // Reloads only the cell layers of map `mapNumber`.
  void ReloadLayers(int32_t mapNumber);
  // The per-frame update: opens the command budget (the run state's command
  // counter back to 0), then a pending refresh.
  void Update();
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
};

extern Vizu_Map g_map;
// While 1, an event choosing its page again keeps its current appearance.
extern int32_t g_keepEventAppearance;

// Replaces g_map by a fresh one, as the restart point does.
void ResetMap();
