#include "demo_town.h"

#include <utility>

#include "builder/autotile_joins.h"
#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "data/move_route.h"
#include "demo_map_paint.h"

namespace {

constexpr int32_t TILE_ID_OF_CHIP = 32;
// A map event's own self variable 0, in page conditions.
constexpr int32_t SELF_VARIABLE_0 = 1'100'000;
constexpr uint8_t CONDITION_USED_EQUAL = 1 | (2 << 4);

// Page option bits (the route's settings byte 4).
constexpr uint8_t STEP_ANIME = 0x01, WALK_ANIME = 0x02, DIRECTION_FIX = 0x04, PASS_THROUGH = 0x08;

struct ChipSpec {
  int32_t flags;
  uint8_t tag;
};
// Flags and terrain tags of the basic chips, in DemoChip order.
constexpr ChipSpec CHIPS[DEMO_CHIP_COUNT] = {
    {0x000, 1},          // grass
    {0x000, 2},          // path
    {0x00F, 3},          // wall
    {0x001, 0},          // fence, lower edge
    {0x002, 0},          // fence, left edge
    {0x004, 0},          // fence, right edge
    {0x008, 0},          // fence, upper edge
    {0x08F, 3},          // shop counter
    {0x040, 4},          // tall grass
    {0x210, 0},          // roof: above, looked through
    {0x300, 0},          // tree crown: row pass, looked through
    {0x00F, 3},          // tree trunk
    {0x200, 0},          // flowers
    {0x006, 6},          // bridge: left and right closed
    {0x000, 2},          // door
    {0x000, 7},          // floor
    {0x028, 3},          // rock: upper-left quarter
    {0x00F, 0},          // sky
    {0x000, 2},          // pressure plate
};

int32_t Autotile(int32_t k) { return k * EMPTY_MAP_CELL; }

struct AutotileSpec {
  int32_t number;
  const char* image;
  int32_t flags;
  uint8_t tag;
};
constexpr AutotileSpec AUTOTILES[] = {
    {DEMO_LAKE_AUTOTILE, "MapChip/lake.png", 0x00F, 5},
    {DEMO_RIVER_AUTOTILE, "MapChip/river.png", 0x00F, 5},
    {DEMO_CLIFF_AUTOTILE, "MapChip/cliff.png", 0x00F, 3},
    {DEMO_PATH_AUTOTILE, "MapChip/path.png", 0x000, 2},
};

// The path shows its grass edges only where it meets grass: it runs flush
// into the bridge's river, off the map and into the sky.
bool PathJoins(int32_t autotile, int32_t neighbour) {
  return autotile == DEMO_PATH_AUTOTILE ? neighbour != CHIP_GRASS : JoinsSameAutotile(autotile, neighbour);
}

MapEventPage Page(const std::string& graphic, uint8_t trigger, std::vector<EventCommand> commands,
                  uint8_t options = WALK_ANIME) {
  return DemoPage(graphic, trigger, options, std::move(commands));
}

MapEventPage WhenEqual(MapEventPage page, int32_t variable, int32_t value) {
  page.condition.operators[0] = CONDITION_USED_EQUAL;
  page.condition.variables[0] = variable;
  page.condition.values[0] = value;
  return page;
}

MapEvent Event(int32_t id, const std::string& name, int32_t x, int32_t y, std::vector<MapEventPage> pages) {
  MapEvent event;
  event.id = id;
  event.name = name;
  event.x = x;
  event.y = y;
  event.pages = std::move(pages);
  event.pageCount = static_cast<int32_t>(event.pages.size());
  return event;
}

std::vector<EventCommand> Says(const std::string& text) { return EventScript().DebugText(text).Build(); }

// Takes the player through a door to `place` on map `map`.
std::vector<EventCommand> GoesTo(int32_t map, DemoPlace place) {
  EventScript script;
  return TransferPlayer(script, map, place.x, place.y, PLACE_FADE).Build();
}

// What a person or a thing tells the player, in the message window.
std::vector<EventCommand> Tells(const std::string& text) {
  EventScript script;
  return ShowMessage(script, text).Build();
}

MapEventPage Walker(const std::string& graphic, const std::string& words, uint8_t moveType, uint8_t frequency) {
  MapEventPage page = Page(graphic, TRIGGER_ACTION_KEY, Tells(words));
  page.route.settings[ROUTE_MOVE_TYPE] = moveType;
  page.route.settings[ROUTE_MOVE_FREQUENCY] = frequency;
  return page;
}

std::vector<MapEvent> TownEvents() {
  std::vector<MapEvent> events;
  events.push_back(Event(TOWN_CHEST, "Chest", 3, 16,
                         {Page("Chest.png", TRIGGER_ACTION_KEY, Tells(DEMO_CHEST_OPENED), DIRECTION_FIX),
                          WhenEqual(Page("ChestOpen.png", TRIGGER_ACTION_KEY, Tells("The chest is empty."), DIRECTION_FIX),
                                    SELF_VARIABLE_0, 1)}));
  events.push_back(Event(TOWN_SIGN, "Sign", 19, 14, {Page("Sign$.png", TRIGGER_ACTION_KEY, Says("North: the lake"),
                                                           DIRECTION_FIX)}));
  events.push_back(Event(TOWN_VILLAGER_A, "Villager", 24, 12, {Walker("Villager1.png", "Lovely weather for a walk, isn't it?", 2, 3)}));
  events.push_back(Event(TOWN_VILLAGER_B, "Villager", 11, 18, {Walker("Villager2.png", "The elder lives up by the old house.\nHe likes visitors.", 2, 4)}));
  // The dog by the shop and the guard beside the gate keep off the path
  // (demo_party.cpp gives them their rounds).
  events.push_back(Event(TOWN_DOG, "Dog", 18, 11, {Walker("Dog.png", "Woof! Woof!", 3, 2)}));
  events.push_back(Event(TOWN_GUARD, "Guard", 24, 21,
                         {Page("Guard.png", TRIGGER_ACTION_KEY, Tells("\\c[4]Guard\\c[0]\nThe gate opens from the plate\nin the path just north of it."))}));
  MapEventPage cat = Walker("Cat.png", "Meow?", 2, 5);
  cat.route.settings[ROUTE_CHARACTER_OPTIONS] = WALK_ANIME | STEP_ANIME;
  events.push_back(Event(TOWN_CAT, "Cat", 27, 14, {cat}));
  events.push_back(Event(TOWN_PLATE, "Plate", 20, 18,
                         {Page("", TRIGGER_TOUCH_EITHER, Says("click: the gate opens"), PASS_THROUGH)}));
  events.push_back(Event(TOWN_GATE, "Gate", 20, 21,
                         {Page("Gate.png", TRIGGER_PLAYER_TOUCH, Tells(DEMO_GATE_LOCKED), DIRECTION_FIX),
                          WhenEqual(Page("GateOpen.png", TRIGGER_ACTION_KEY, Tells("The gate stands open."),
                                         DIRECTION_FIX | PASS_THROUGH),
                                    DemoNormal(DEMO_GATE_VARIABLE),
                                    1)}));
  events.push_back(Event(TOWN_HOUSE_DOOR, "House door", 6, 7,
                         {Page("", TRIGGER_PLAYER_TOUCH, GoesTo(DEMO_HOUSE_MAP, DEMO_HOUSE_ARRIVAL), PASS_THROUGH)}));
  events.push_back(Event(TOWN_SHOP_DOOR, "Shop door", 14, 8,
                         {Page("", TRIGGER_PLAYER_TOUCH, Says("into the shop"), PASS_THROUGH)}));
  // The intro runs once: it erases itself (its second page waits for the
  // self variable the variable command will set).
  events.push_back(Event(TOWN_INTRO, "Intro", 0, 29,
                         {WhenEqual(Page("", TRIGGER_AUTO, EventScript().DebugText("Welcome to town").EraseEvent(TOWN_INTRO, 0).Build(),
                                         PASS_THROUGH),
                                    SELF_VARIABLE_0, 0),
                          WhenEqual(Page("", TRIGGER_ACTION_KEY, EventScript().Build(), PASS_THROUGH), SELF_VARIABLE_0, 1)}));
  events.push_back(Event(TOWN_FOUNTAIN, "Fountain", 22, 12,
                         {Page("Fountain.png", TRIGGER_PARALLEL, EventScript().Wait(30).Build(), STEP_ANIME | DIRECTION_FIX)}));
  return events;
}

}  // namespace

TileSet DemoTownTileSet() {
  TileSet set;
  set.name = "Town";
  set.imageNames[0] = "MapChip/town.png";
  set.chipFlags.assign(TILE_ID_OF_CHIP + DEMO_CHIP_COUNT, 0);
  set.chipTags.assign(TILE_ID_OF_CHIP + DEMO_CHIP_COUNT, 0);
  for (const AutotileSpec& autotile : AUTOTILES) {
    const size_t id = static_cast<size_t>(autotile.number - 1);
    set.imageNames[id] = autotile.image;
    set.chipFlags[id] = autotile.flags;
    set.chipTags[id] = autotile.tag;
  }
  for (int32_t c = 0; c < DEMO_CHIP_COUNT; ++c) {
    set.chipFlags[static_cast<size_t>(TILE_ID_OF_CHIP + c)] = CHIPS[c].flags;
    set.chipTags[static_cast<size_t>(TILE_ID_OF_CHIP + c)] = CHIPS[c].tag;
  }
  return set;
}

MapData DemoTownMap() {
  MapData map;
  map.header.name = "Town";
  map.header.width = DEMO_TOWN_WIDTH;
  map.header.height = DEMO_TOWN_HEIGHT;
  map.ResizeLayers();
  const int32_t right = DEMO_TOWN_WIDTH - 1, bottom = DEMO_TOWN_HEIGHT - 1;
  // Rows 0 and 1 are sky: the panorama shows there, and no one walks in it.
  PaintCells(map, 0, 0, 0, right, 1, CHIP_SKY);
  PaintCells(map, 0, 0, 2, right, bottom, CHIP_GRASS);
  PaintCells(map, 0, 0, 15, right, 15, Autotile(DEMO_PATH_AUTOTILE));
  PaintCells(map, 0, 20, 2, 20, bottom, Autotile(DEMO_PATH_AUTOTILE));
  PaintCells(map, 0, 30, 3, 36, 8, Autotile(DEMO_LAKE_AUTOTILE));
  PaintCells(map, 0, 0, 23, right, 23, Autotile(DEMO_RIVER_AUTOTILE));
  PaintCells(map, 1, 20, 23, 20, 23, CHIP_BRIDGE);
  // The house (door at 6, 7) and the shop (door at 14, 8, counter in front).
  // Their roofs reach back over the grass behind the walls (row 3): whoever
  // walks along behind a building is covered by its roof, but for the head.
  PaintCells(map, 0, 4, 4, 8, 7, CHIP_WALL);
  PaintCells(map, 2, 4, DEMO_ROOF_BACK_ROW, 8, 5, CHIP_ROOF);
  PaintCells(map, 0, 6, 7, 6, 7, CHIP_DOOR);
  PaintCells(map, 2, 8, 6, 8, 6, CHIP_FLOWERS);  // flowers over a wall stay a wall
  PaintCells(map, 0, 12, 4, 17, 8, CHIP_WALL);
  PaintCells(map, 2, 12, DEMO_ROOF_BACK_ROW, 17, 5, CHIP_ROOF);
  PaintCells(map, 0, 14, 8, 14, 8, CHIP_DOOR);
  PaintCells(map, 1, 16, 9, 17, 9, CHIP_COUNTER);
  // A fenced garden with the chest.
  PaintCells(map, 1, 2, 17, 7, 17, CHIP_FENCE_UP);
  PaintCells(map, 1, 2, 20, 7, 20, CHIP_FENCE_DOWN);
  PaintCells(map, 1, 2, 18, 2, 19, CHIP_FENCE_LEFT);
  PaintCells(map, 1, 7, 18, 7, 19, CHIP_FENCE_RIGHT);
  PaintCells(map, 1, 25, 17, 29, 20, CHIP_TALL_GRASS);
  for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{2, 10}, {10, 12}, {37, 12}, {33, 18}}) {
    PaintCells(map, 1, x, y, x, y, CHIP_TREE_TRUNK);
    PaintCells(map, 2, x, y - 1, x, y - 1, CHIP_TREE_CROWN);
  }
  PaintCells(map, 2, 22, 10, 24, 10, CHIP_FLOWERS);  // flowers over grass
  PaintCells(map, 1, 24, 26, 24, 26, CHIP_ROCK);
  PaintCells(map, 1, 20, 18, 20, 18, CHIP_PLATE);  // under the plate's event
  // Cliffs under the sky: west of the house, and above and beside the lake.
  PaintCells(map, 1, 0, 2, 2, 7, Autotile(DEMO_CLIFF_AUTOTILE));
  PaintCells(map, 1, 28, 2, right, 2, Autotile(DEMO_CLIFF_AUTOTILE));
  PaintCells(map, 1, 37, 3, right, 9, Autotile(DEMO_CLIFF_AUTOTILE));
  JoinTownAutotiles(map);
  map.events = TownEvents();
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  return map;
}

void JoinTownAutotiles(MapData& town) {
  JoinAutotiles(town, 0, PathJoins);
  JoinAutotiles(town, 1);
}

MapData DemoHouseMap() {
  MapData map;
  map.header.name = "House";
  map.header.width = 12;
  map.header.height = 10;
  map.ResizeLayers();
  PaintCells(map, 0, 0, 0, 11, 9, CHIP_WALL);
  PaintCells(map, 0, 1, 2, 10, 8, CHIP_FLOOR);
  PaintCells(map, 0, 6, 9, 6, 9, CHIP_DOOR);
  PaintCells(map, 1, 3, 4, 5, 4, CHIP_COUNTER);
  map.events.push_back(
      Event(0, "Way out", 6, 9, {Page("", TRIGGER_PLAYER_TOUCH, GoesTo(DEMO_TOWN_MAP, DEMO_TOWN_DOORSTEP), PASS_THROUGH)}));
  map.events.push_back(Event(1, "Owner", 4, 3, {Walker("Villager3.png", "Make yourself at home, traveller.", 0, 3)}));
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  return map;
}

void AddDemoMapEntries(Vizu_Database& db) {
  const int32_t type = AddDatabaseType(db, "Maps",
                                       {{"File", DB_KIND_TEXT, 0},
                                        {"BGM", DB_KIND_NUMBER, -2},
                                        {"BGS", DB_KIND_NUMBER, -2},
                                        {"Loop", DB_KIND_NUMBER, 0},
                                        {"Panorama", DB_KIND_NUMBER, -1},
                                        {"BGM name", DB_KIND_TEXT, 0},
                                        {"BGS name", DB_KIND_TEXT, 0},
                                        {"Panorama text", DB_KIND_TEXT, 0}},
                                       2);
  DbTypeData& maps = db.types[static_cast<size_t>(type)];
  // Number items in order: BGM, BGS, loop, panorama; texts: file, BGM name,
  // BGS name, panorama text.
  maps.entries[DEMO_TOWN_MAP].stringValues.Set(0, DEMO_TOWN_FILE);
  maps.entries[DEMO_TOWN_MAP].intValues = {-2, -2, 0, -3};
  maps.entries[DEMO_TOWN_MAP].stringValues.Set(3, DEMO_PANORAMA_TEXT);
  maps.entries[DEMO_HOUSE_MAP].stringValues.Set(0, DEMO_HOUSE_FILE);
  maps.entries[DEMO_HOUSE_MAP].intValues = {-2, -2, 0, -1};
}

std::map<std::string, MapData> DemoMaps() {
  return {{DEMO_TOWN_FILE, DemoTownMap()}, {DEMO_HOUSE_FILE, DemoHouseMap()}};
}
