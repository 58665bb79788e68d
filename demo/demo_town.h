#pragma once
// The demo's town and the house interior: their tileset (every flag bit of
// the passability rules, with terrain tags), the two maps with their events,
// and the system database's map entries (type 0, items 0 to 7).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_TOWN_FILE = "MapData/Town.mps";
inline constexpr const char* DEMO_HOUSE_FILE = "MapData/House.mps";
inline constexpr int32_t DEMO_TOWN_MAP = 0;
inline constexpr int32_t DEMO_HOUSE_MAP = 1;
inline constexpr int32_t DEMO_TOWN_WIDTH = 40;
inline constexpr int32_t DEMO_TOWN_HEIGHT = 30;
// The row of grass behind the house and the shop that their roofs cover.
inline constexpr int32_t DEMO_ROOF_BACK_ROW = 3;
// The town's panorama, given by its text (item 7): file, speeds, parallax.
inline constexpr const char* DEMO_PANORAMA_TEXT = "Panorama/Sky.png\r\n1\r\n0\r\n2";

// The basic chips of the town's tileset (tile id = chip + 32).
enum DemoChip : int32_t {
  CHIP_GRASS = 0,
  CHIP_PATH,
  CHIP_WALL,         // 0xF
  CHIP_FENCE_DOWN,   // lower edge closed
  CHIP_FENCE_LEFT,
  CHIP_FENCE_RIGHT,
  CHIP_FENCE_UP,
  CHIP_COUNTER,      // a wall the action key reaches across
  CHIP_TALL_GRASS,   // bush
  CHIP_ROOF,         // above the characters, looked through to the wall
  CHIP_TREE_CROWN,   // in the row pass, looked through
  CHIP_TREE_TRUNK,   // 0xF
  CHIP_FLOWERS,      // looked through: over grass open, over a wall closed
  CHIP_BRIDGE,       // across the river, its sides closed
  CHIP_DOOR,
  CHIP_FLOOR,
  CHIP_ROCK,         // quarter mode: the upper-left quarter blocked
  CHIP_SKY,          // nothing drawn, closed on all sides: the panorama shows
  CHIP_PLATE,        // the stone plate that opens the gate, walked over
  DEMO_CHIP_COUNT
};
// The autotiles: 2 the lake, 3 the river, 4 the cliffs, 5 the path with its
// grass edges (tile ids 1 to 4).
inline constexpr int32_t DEMO_LAKE_AUTOTILE = 2;
inline constexpr int32_t DEMO_RIVER_AUTOTILE = 3;
inline constexpr int32_t DEMO_CLIFF_AUTOTILE = 4;
inline constexpr int32_t DEMO_PATH_AUTOTILE = 5;

// The town's event ids.
enum DemoTownEvent : int32_t {
  TOWN_CHEST = 0,
  TOWN_SIGN,
  TOWN_VILLAGER_A,
  TOWN_VILLAGER_B,
  TOWN_DOG,
  TOWN_GUARD,
  TOWN_CAT,
  TOWN_PLATE,
  TOWN_GATE,
  TOWN_HOUSE_DOOR,
  TOWN_SHOP_DOOR,
  TOWN_INTRO,
  TOWN_FOUNTAIN,
  DEMO_TOWN_EVENT_COUNT
};
// What the chest says when it is opened.
inline constexpr const char* DEMO_CHEST_OPENED = "You open the chest.\nThere is a \\c[2]herb\\c[0] inside!";
// What the locked gate tells the player who walks into it.
inline constexpr const char* DEMO_GATE_LOCKED = "The gate is locked.\nA stone plate in the path north of it opens it.";
// What the plate says as it opens the gate.
inline constexpr const char* DEMO_PLATE_CLICKS = "Click! The plate sinks,\nand the gate south of it swings open.";
// The cat's home in the garden, how far it leaps over the fence and how
// long it rests between leaps (a route wait, about three seconds).
inline constexpr int32_t DEMO_CAT_HOME_X = 5, DEMO_CAT_HOME_Y = 18;
inline constexpr int32_t DEMO_CAT_LEAP_TILES = 4, DEMO_CAT_REST = 130;
// The house door at (6, 7) leads inside, just above the house's way out at
// (6, 9); the way out leads back to the doorstep below the door.
struct DemoPlace {
  int32_t x, y;
};
inline constexpr DemoPlace DEMO_HOUSE_ARRIVAL = {6, 8}, DEMO_TOWN_DOORSTEP = {6, 8};
// The pressure plate sets DEMO_GATE_VARIABLE to open the gate.

TileSet DemoTownTileSet();
MapData DemoTownMap();
// Gives the town's autotile cells their corner codes from their neighbours;
// called again by whoever paints more autotiles into the town.
void JoinTownAutotiles(MapData& town);
MapData DemoHouseMap();
// Adds type 0 (the maps) to a system database that has no types yet.
void AddDemoMapEntries(Vizu_Database& db);
// Both maps by file name.
std::map<std::string, MapData> DemoMaps();
