#include "demo_second_map.h"

#include <string>
#include <utility>
#include <vector>

#include "builder/autotile_joins.h"
#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_variables.h"
#include "data/event_command_codes.h"
#include "demo_game.h"
#include "demo_map_paint.h"
#include "demo_panel.h"
#include "demo_town.h"
#include "map/move_routes.h"

namespace {

constexpr uint8_t WALK_ANIME = 0x02, DIRECTION_FIX = 0x04, PASS_THROUGH = 0x08;
constexpr uint8_t MOVE_CUSTOM = 1;
constexpr uint8_t GARDENER_FREQUENCY = 0;  // each step right after the last
// The maps type of the system database (type 0) and its number cells:
// BGM, BGS, loop, panorama (-2 keep playing, -1 none).
constexpr size_t MAPS_TYPE = 0;
const std::vector<int32_t> ORCHARD_MAP_NUMBERS = {-2, -2, 0, -1};
// The prompt's panel: a window of the title's skin near the bottom.
constexpr DemoBox PANEL = {200, 380, 240, 56};
// Number conditions' operators.
constexpr int32_t OP_EQUAL = 2, OP_NOT_EQUAL = 5;

MoveRouteCommand Step(int32_t code, std::vector<int32_t> operands = {}) {
  return {static_cast<uint8_t>(code), std::move(operands), ""};
}

// Grass, a path along the middle row, two rows of fruit trees, flowers, a
// few rocks, and a pond to the east that the scroll shows.
void PaintOrchard(MapData& map) {
  const int32_t right = DEMO_ORCHARD_WIDTH - 1, bottom = DEMO_ORCHARD_HEIGHT - 1;
  PaintCells(map, 0, 0, 0, right, bottom, CHIP_GRASS);
  PaintCells(map, 0, 0, DEMO_ORCHARD_ARRIVAL_Y, right, DEMO_ORCHARD_ARRIVAL_Y, CHIP_PATH);
  for (int32_t x = 2; x < DEMO_ORCHARD_WIDTH - 2; x += 4) {
    for (int32_t y : {4, 15}) {
      PaintCells(map, 1, x, y, x, y, CHIP_TREE_TRUNK);
      PaintCells(map, 2, x, y - 1, x, y - 1, CHIP_TREE_CROWN);
    }
  }
  PaintCells(map, 2, 4, 12, 9, 12, CHIP_FLOWERS);
  PaintCells(map, 2, 20, 13, 23, 13, CHIP_FLOWERS);
  PaintCells(map, 0, 23, 6, 27, 8, DemoAutotileCell(DEMO_LAKE_AUTOTILE));
  PaintCells(map, 1, 11, 8, 11, 8, CHIP_ROCK);
  PaintCells(map, 1, 26, 12, 26, 12, CHIP_ROCK);
  JoinAutotiles(map, 0);  // the pond's banks
}

// The gardener's round: right, down, left and up along the rectangle in
// half-tile steps (the demo moves by half tiles), standing a moment at each
// corner. It repeats, and a step someone blocks is skipped.
MoveRoute GardenerRound() {
  MoveRoute route;
  route.settings[ROUTE_MOVE_TYPE] = MOVE_CUSTOM;
  route.settings[ROUTE_MOVE_FREQUENCY] = GARDENER_FREQUENCY;
  route.settings[ROUTE_CHARACTER_OPTIONS] = WALK_ANIME;
  route.settings[ROUTE_OPTIONS] = ROUTE_REPEATS | ROUTE_SKIPS_BLOCKED_STEPS;
  const auto walk = [&route](int32_t code, int32_t tiles) {
    for (int32_t k = 0; k < 2 * tiles; ++k) route.commands.push_back(Step(code));
    route.commands.push_back(Step(ROUTE_WAIT, {DEMO_GARDENER_CORNER_WAIT}));
  };
  walk(ROUTE_MOVE_RIGHT, DEMO_GARDENER_ROUND_WIDTH);
  walk(ROUTE_MOVE_DOWN, DEMO_GARDENER_ROUND_HEIGHT);
  walk(ROUTE_MOVE_LEFT, DEMO_GARDENER_ROUND_WIDTH);
  walk(ROUTE_MOVE_UP, DEMO_GARDENER_ROUND_HEIGHT);
  return route;
}

// What the player holds now, into the prompt's variable: first a key of
// the keyboard's own (letters, digits, function keys...), then, where none
// is, a button or a direction of the game's (the arrow keys, Enter, Space,
// Escape, X, a pad), which the keyboard's any-key leaves out. A keyboard key
// held leaves the loop around (`keyLeaves`) or goes on with its next pass.
void HeldKeyOrButton(EventScript& script, bool keyLeaves) {
  KeyInputLayout keyboard;
  keyboard.target = DemoNormal(DEMO_PROMPT_KEY_VARIABLE);
  keyboard.device = 1;
  KeyInput(script, keyboard);
  BranchNumber(script, {NumberCondition{.left = keyboard.target, .right = 0, .op = OP_NOT_EQUAL}});
  CaseOf(script, 1);
  if (keyLeaves) {
    script.BreakLoop();
  } else {
    script.ContinueLoop();
  }
  script.BranchEnd();
  KeyInputLayout buttons;
  buttons.target = keyboard.target;
  buttons.device = 0;
  buttons.buttonBits = 0x70;  // buttons 1, 2 and 3
  buttons.subKind = 2;        // the eight directions
  KeyInput(script, buttons);
}

// Waits for any key the player presses: every key is let go first (one held
// from before the prompt does not answer it), then the first one pressed
// ends the wait, a frame at a time.
void WaitForAnyKeyOrButton(EventScript& script) {
  const NumberCondition nothing{.left = DemoNormal(DEMO_PROMPT_KEY_VARIABLE), .right = 0, .op = OP_EQUAL};
  script.Loop();
  script.Wait(1);
  HeldKeyOrButton(script, false);
  BranchNumber(script, {nothing});
  CaseOf(script, 1);
  script.BreakLoop();
  script.BranchEnd();
  script.LoopEnd();
  script.Loop();
  script.Wait(1);
  HeldKeyOrButton(script, true);
  BranchNumber(script, {NumberCondition{.left = DemoNormal(DEMO_PROMPT_KEY_VARIABLE), .right = 0, .op = OP_NOT_EQUAL}});
  CaseOf(script, 1);
  script.BreakLoop();
  script.BranchEnd();
  script.LoopEnd();
}

void ShowPrompt(EventScript& script) {
  AddPictureCommand(script, DemoPanel(DEMO_PROMPT_PANEL_PICTURE, DEMO_PICTURE_FILES[2], PANEL, true));
  PictureCommand text;
  text.number = DEMO_PROMPT_TEXT_PICTURE;
  text.display = PICTURE_DISPLAY_TEXT;
  text.text = DEMO_PROMPT_TEXT;
  text.x = PANEL.x + 48;
  text.y = PANEL.y + 14;
  AddPictureCommand(script, text);
}

std::vector<EventCommand> GardenerWords() {
  EventScript script;
  return ShowMessage(script, "\\c[4]Gardener\\c[0]\nThe pond is full of fish.").Build();
}

// The arrival scene, run once each time the party arrives: the view goes to
// the pond and back once the orchard shows, then the prompt waits. The
// gardener keeps walking all the while: the events' own movement goes on
// during the scene, until the party leaves.
std::vector<EventCommand> ArrivalScene() {
  EventScript script;
  script.Command(CMD_MOVE_DURING_EVENTS, {});
  script.Wait(DEMO_ORCHARD_SCENE_DELAY);
  ScrollView(script, DEMO_ORCHARD_SCROLL_TILES, 0, DEMO_ORCHARD_SCROLL_SPEED, true);
  script.Wait(DEMO_ORCHARD_SCROLL_HOLD);
  ScrollToPlayer(script, DEMO_ORCHARD_SCROLL_SPEED, true);
  ShowPrompt(script);
  WaitForAnyKeyOrButton(script);
  PictureCommand erase = PictureErase(DEMO_PROMPT_PANEL_PICTURE, 0);
  erase.rangeEnd = DEMO_PROMPT_TEXT_PICTURE;
  AddPictureCommand(script, erase);
  script.Command(CMD_STOP_DURING_EVENTS, {});
  TransferPlayer(script, DEMO_TOWN_MAP, DEMO_TOWN_RETURN_X, DEMO_TOWN_RETURN_Y, PLACE_FADE);
  return script.Build();
}

MapData OrchardMap() {
  MapData map;
  map.header.name = DEMO_ORCHARD_NAME;
  map.header.width = DEMO_ORCHARD_WIDTH;
  map.header.height = DEMO_ORCHARD_HEIGHT;
  map.ResizeLayers();
  PaintOrchard(map);
  MapEventPage gardener = DemoPage(DEMO_GARDENER_SHEET, TRIGGER_ACTION_KEY, WALK_ANIME, GardenerWords());
  gardener.route = GardenerRound();
  AppendDemoEvent(map, "Gardener", DEMO_GARDENER_X, DEMO_GARDENER_Y, {gardener});
  AppendDemoEvent(map, "Arrival", 0, DEMO_ORCHARD_HEIGHT - 1,
                  {DemoPage("", TRIGGER_AUTO, PASS_THROUGH | DIRECTION_FIX, ArrivalScene())});
  return map;
}

// Entry DEMO_ORCHARD_MAP of the maps type names the orchard's file.
void AddOrchardEntry(Vizu_Database& db) {
  DbTypeData& maps = db.types.at(MAPS_TYPE);
  DbTypeDef& definition = db.typeDefs.at(MAPS_TYPE);
  while (maps.entries.size() <= static_cast<size_t>(DEMO_ORCHARD_MAP)) {
    maps.entries.push_back(maps.entries.back());
    definition.dataNames.push_back(definition.typeName + std::to_string(definition.dataNames.size()));
  }
  DbDataEntry& entry = maps.entries[static_cast<size_t>(DEMO_ORCHARD_MAP)];
  entry.intValues = ORCHARD_MAP_NUMBERS;
  entry.stringValues.ClearTexts();
  entry.stringValues.Set(0, DEMO_ORCHARD_FILE);
}

}  // namespace

void AddDemoSecondMap(GameDescription& game) {
  game.maps.emplace(DEMO_ORCHARD_FILE, OrchardMap());
  AddOrchardEntry(game.systemDb);
}
