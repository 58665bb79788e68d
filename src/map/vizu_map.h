#pragma once
// The current map (g_map): the loaded map file, its copy of the tileset with
// the per-tile flags and terrain tags, the map's events, the running
// parallel common events, the display origin, the scroll, shake and zoom
// state, the loop flags, the event-name index and the list of all tilesets.
//
// Split by job: construction, reset and the event refresh (vizu_map.cpp),
// set-up from the map file and the system database with the map's audio
// and the test-play reload (map_setup.cpp), tile ids and passability
// (map_passability.cpp), the save section (map_save.cpp).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/common_event_start.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "map/characters.h"
#include "map/event_cell_index.h"

// One axis of the screen shake.
struct MapShake {
  int32_t power = 0;
  int32_t speed = 0;
  int32_t framesLeft = 0;  // 100000 or more never runs out
  uint8_t active = 0;
  int32_t position = 0;   // offset from rest, in 1/2048 of the shake scale
  int32_t direction = 0;  // 1 or -1; 0 (not started yet) counts as 1
};

// Tile flag bits, per tile id.
enum TileFlag : int32_t {
  TILE_EDGE_DOWN = 0x1,   // lower edge closed (quarters: lower right blocked)
  TILE_EDGE_LEFT = 0x2,   // left edge closed (quarters: lower left blocked)
  TILE_EDGE_RIGHT = 0x4,  // right edge closed (quarters: upper right blocked)
  TILE_EDGE_UP = 0x8,     // upper edge closed (quarters: upper left blocked)
  TILE_ABOVE = 0x10,      // drawn above the characters
  TILE_QUARTERS = 0x20,   // the four low bits block quarters, not edges
  TILE_BUSH = 0x40,
  TILE_COUNTER = 0x80,    // the action key reaches across it
  TILE_ROW_DRAW = 0x100,  // drawn in the row pass among the characters
  TILE_DEFER = 0x200,     // the tests look through it to the layer below
};
inline constexpr int32_t TILE_WALL = 0xF;
// Tile ids: autotile k (cell value k x 100000 + pieces) has id k - 1; basic
// chip c has id c + 32.
inline constexpr int32_t AUTOTILE_CELL_UNIT = 100'000;
inline constexpr int32_t FIRST_CHIP_TILE_ID = 32;
inline constexpr size_t AUTOTILE_IMAGE_COUNT = 32;

// The map type of the system database and its items.
inline constexpr int32_t MAP_DB_TYPE = 0;
enum MapDbItem : int32_t {
  MAP_ITEM_FILE = 0,
  MAP_ITEM_BGM = 1,
  MAP_ITEM_BGS = 2,
  MAP_ITEM_LOOP = 3,
  MAP_ITEM_PANORAMA = 4,
  MAP_ITEM_BGM_NAME = 5,
  MAP_ITEM_BGS_NAME = 6,
  MAP_ITEM_PANORAMA_TEXT = 7,
};
// A sound or panorama item's value that names it by a text item.
inline constexpr int32_t MAP_VALUE_BY_NAME = -3;

// What a panorama text gives: the file name and three numbers.
struct PanoramaText {
  std::string fileName;
  int32_t speedX = 0, speedY = 0, parallax = 0;
};
// Parses the text of a map's panorama item: carriage returns removed, line 1
// the file name, lines 2 to 4 decimal numbers (0 when missing or not a
// number).
PanoramaText ParsePanoramaText(std::string text);

class Vizu_Map {
 public:
  Vizu_Map();
  Vizu_Map(const Vizu_Map&) = default;
  Vizu_Map(Vizu_Map&&) noexcept = default;
  Vizu_Map& operator=(const Vizu_Map&) = default;
  Vizu_Map& operator=(Vizu_Map&&) noexcept = default;

  // No map: the number -1, origin, scroll, shake, zoom and counters back to
  // their defaults, no events, no parallel common events.
  void Reset();
  // Loads and prepares map `mapNumber`: the file its system-database entry
  // names, the tileset, the events, the parallel common events (only when
  // the list is empty, so running ones survive a transfer), the panorama and
  // the loop type. A map that fails to load sets the scene number to -1.
  void Setup(int32_t mapNumber);
  // Reloads only the cell layers of map `mapNumber`.
  void ReloadLayers(int32_t mapNumber);
  // The per-frame update (map_update.cpp): opens the command budget (the
  // run state's command counter back to 0), a pending refresh, the scroll,
  // shake and zoom, every event, the frame counter.
  void Update();
  // Starts a scroll by dx, dy quarter pixels at speed 0..15 (8: at once);
  // both axes arrive together.
  void StartScroll(int32_t dx, int32_t dy, int32_t speed);
  // One frame of the screen shake on both axes.
  void UpdateShake();
  // Chooses the events' pages again and tests every parallel common event.
  void RefreshEvents();
  // Starts the map's BGM and BGS.
  void PlayMapAudio();

  int32_t Width() const { return mapData.header.width; }   // tiles
  int32_t Height() const { return mapData.header.height; }

  // Tile ids and passability (x, y in half tiles).
  // The id of the tile on `layer` covering half-tile cell (x, y), wrapped
  // onto the map; -1 when the map has no size or the layer is not 0..2.
  int32_t TileIdAt(int32_t x, int32_t y, int32_t layer) const;
  // Whether a character at (x, y) with step size `step` may pass its own
  // tile edges in direction d.
  bool IsPassable(int32_t x, int32_t y, int32_t d, int32_t step, bool fullTileCollision) const;
  // Whether the half-tile cell itself may be stood on.
  bool IsCellPassable(int32_t x, int32_t y) const;
  // Whether a counter is at or beside the cell.
  bool IsCounterCell(int32_t x, int32_t y) const;
  // The terrain tag under a character at (x, y).
  int32_t TerrainTagAt(int32_t x, int32_t y) const;
  // The flag word of a tile id; 0 for an id the list does not hold.
  int32_t FlagsOf(int32_t tileId) const;

  // The save section at g_saveCursor.
  void WriteSave() const;
  // Reads it; with `setUp` the map is first set up from its file. False when
  // the section ends early or is damaged (the overflow flag is then set).
  bool ReadSave(bool setUp);
  // Checks the section at g_saveCursor as ReadSave(false) reads it, failing
  // where it fails, and moves past it without building a map.
  static bool StepOverSave();

  TileSet tileSet;  // the map's copy of its tileset
  MapData mapData;
  int32_t mapId = -1;                  // was mapNumber
  int32_t displayX = 0, displayY = 0;  // quarter pixels (was displayOriginX/Y)
  int32_t scrollDirX = 0, scrollDirY = 0;
  int32_t scrollRestX = 0, scrollRestY = 0;  // scroll still to go
  int32_t scrollSpeedX = 0, scrollSpeedY = 0;
  std::string baseImageName;
  std::array<std::string, AUTOTILE_IMAGE_COUNT> autotileImageNames;
  uint8_t refreshRequested = 0;  // was refreshRequest
  std::vector<uint8_t> terrainTags;
  std::vector<int32_t> tileFlags;         // the live flags per tile id
  std::vector<int32_t> tileFlagsAtSetup;  // their copy from the map's set-up
  std::vector<Vizu_Event> events;         // also g_mapEvents
  EventCellIndex eventCells;              // the events by the cell they stand on
  std::vector<ParallelCommonEntry> parallelCommonEvents;  // was parallelEntries
  int32_t frameCounter = 0;
  uint8_t loopX = 0, loopY = 0;
  int32_t shakeOffsetX = 0, shakeOffsetY = 0;
  MapShake shakeX, shakeY;
  std::vector<int32_t> reservedList;
  std::vector<TileSet> tileSets;  // every tileset, filled by LoadTileSets
  int32_t zoomTargetX = 0, zoomStartX = 0, zoomTargetY = 0, zoomStartY = 0;
  int32_t zoomTarget = 100, zoomStart = 100;
  int32_t zoomFrames = 0, zoomLeft = 0;
  int32_t zoomX = 0, zoomY = 0, zoom = 100;
  std::map<std::string, int32_t> eventIdsByName;

 private:
  // The tileset `number` of the list as the map's copy with its flags and
  // tags; an empty tileset (reported) for a number outside the list.
  void TakeTileSet(int32_t number);
  // Tileset `number` of the list; an empty one, reported, for a number
  // outside it.
  TileSet TileSetNumbered(int32_t number) const;
  void ApplyPanoramaSetting();
  void ApplyLoopSetting();
};

extern Vizu_Map g_map;
// While 1 (the frame's reset step), an event choosing its page again keeps
// its graphic, animation, opacity, blend and movement settings.
extern int32_t g_keepEventAppearance;

// Replaces g_map by a fresh one, as the restart point does.
void ResetMap();

// The test-play data reload: common events, databases and tilesets read
// again, the sound manager and the main interpreter reset, the current map
// set up again with its audio; the display origin stays.
void ReloadTestPlayData();
