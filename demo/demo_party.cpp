#include "demo_party.h"

#include <utility>

#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_map.h"
#include "builder/event_script_variables.h"
#include "data/basic_settings.h"
#include "data/move_route.h"
#include "demo_town.h"

namespace {

constexpr int32_t SELF_VARIABLE_0 = 1'100'000;  // the running event's own
constexpr int32_t SET = 0, PLUS = 0;
// Route codes the demo's routes use.
constexpr uint8_t MOVE_LEFT = 1, MOVE_RIGHT = 2, FACE_UP = 11, JUMP = 21, TURN_RIGHT = 22,
                  WAIT = 47;
constexpr uint8_t ROUTE_REPEATS = 0x01, ROUTE_SKIPS = 0x02;
constexpr uint8_t MOVE_CUSTOM = 1;
constexpr uint8_t STEP_ANIME = 0x01, WALK_ANIME = 0x02, PASS_THROUGH = 0x08;
constexpr int32_t GATHER = 2;
constexpr int32_t CONDITION_EQUAL = 0x21;  // used, equal

MoveRoute Repeating(std::vector<MoveRouteCommand> commands, uint8_t frequency, uint8_t flags) {
  MoveRoute route;
  route.settings[ROUTE_MOVE_TYPE] = MOVE_CUSTOM;
  route.settings[ROUTE_MOVE_FREQUENCY] = frequency;
  route.settings[ROUTE_CHARACTER_OPTIONS] = WALK_ANIME;
  route.settings[ROUTE_OPTIONS] = flags;
  route.commands = std::move(commands);
  return route;
}

MoveRouteCommand Code(uint8_t code, std::vector<int32_t> operands = {}) { return {code, std::move(operands), ""}; }

void SetCommands(MapEventPage& page, std::vector<EventCommand> commands) {
  page.commands = std::move(commands);
  page.commandCount = static_cast<int32_t>(page.commands.size());
}

// The chest opens: its self variable 0 chooses its second page.
void OpenTheChest(MapEvent& chest) {
  EventScript script;
  SetVariable(script, SELF_VARIABLE_0, 1, 0, VariableFlags(SET, PLUS));
  SetCommands(chest.pages[0], ShowMessage(script, DEMO_CHEST_OPENED).Build());
}

// Stepping on the plate sets the gate's variable and says so; once the gate
// is open the plate is quiet (its second page), for the path crosses it.
void WireThePlate(MapEvent& plate) {
  EventScript script;
  SetVariable(script, DemoNormal(DEMO_GATE_VARIABLE), 1, 0, VariableFlags(SET, PLUS));
  script.DebugText("click: the gate opens");
  SetCommands(plate.pages[0], ShowMessage(script, DEMO_PLATE_CLICKS).Build());
  MapEventPage quiet = plate.pages[0];
  SetCommands(quiet, EventScript().Build());
  quiet.condition.operators[0] = CONDITION_EQUAL;
  quiet.condition.variables[0] = DemoNormal(DEMO_GATE_VARIABLE);
  quiet.condition.values[0] = 1;
  plate.pages.push_back(std::move(quiet));
  plate.pageCount = static_cast<int32_t>(plate.pages.size());
}

// The dog paces a tile beside the shop, wagging, clear of the path.
void LetTheDogPace(MapEvent& dog) {
  dog.pages[0].route = Repeating({Code(MOVE_LEFT), Code(WAIT, {50}), Code(MOVE_RIGHT), Code(WAIT, {50})}, 2,
                                 ROUTE_REPEATS | ROUTE_SKIPS);
  dog.pages[0].route.settings[ROUTE_CHARACTER_OPTIONS] = WALK_ANIME | STEP_ANIME;
}

// Beside the gate, east of the path: two tiles west and back with waits,
// looking north and turning at the ends.
void PatrolTheGuard(MapEvent& guard) {
  guard.pages[0].route = Repeating({Code(MOVE_LEFT), Code(MOVE_LEFT), Code(WAIT, {40}), Code(FACE_UP), Code(WAIT, {40}),
                                    Code(MOVE_RIGHT), Code(MOVE_RIGHT), Code(WAIT, {40}), Code(TURN_RIGHT),
                                    Code(WAIT, {40})},
                                   1, ROUTE_REPEATS);
}

// The cat lives in the fenced garden (x 2 to 7, y 17 to 20): now and then it
// leaps out over the east fence, four tiles (eight half tiles) to (9, 18),
// and after a while back in. Someone standing where it would land keeps it
// where it is until the next leap, which then goes the other way, over the
// west fence: it always leaps a fence.
void LetTheCatLeap(MapEvent& cat) {
  cat.x = DEMO_CAT_HOME_X;
  cat.y = DEMO_CAT_HOME_Y;
  cat.pages[0].route = Repeating({Code(WAIT, {DEMO_CAT_REST}), Code(JUMP, {2 * DEMO_CAT_LEAP_TILES, 0}),
                                  Code(WAIT, {DEMO_CAT_REST}), Code(JUMP, {-2 * DEMO_CAT_LEAP_TILES, 0})},
                                 1, ROUTE_REPEATS | ROUTE_SKIPS);
  cat.pages[0].route.settings[ROUTE_CHARACTER_OPTIONS] = WALK_ANIME | STEP_ANIME;
}

// Runs once at the start: the followers get their sheets and gather on the
// hero; its second page (self variable 0 = 1) does nothing.
MapEvent PartyEvent(int32_t id) {
  EventScript script;
  InsertPartyMember(script, 2, DEMO_FOLLOWER_SHEETS[0]);
  InsertPartyMember(script, 3, DEMO_FOLLOWER_SHEETS[1]);
  PartyAction(script, GATHER);
  SetVariable(script, SELF_VARIABLE_0, 1, 0, VariableFlags(SET, PLUS));
  MapEventPage dressing;
  dressing.trigger = TRIGGER_AUTO;
  dressing.route.settings[ROUTE_CHARACTER_OPTIONS] = PASS_THROUGH;
  SetCommands(dressing, script.Build());
  MapEventPage done = dressing;
  done.trigger = TRIGGER_ACTION_KEY;
  SetCommands(done, EventScript().Build());
  done.condition.operators[0] = CONDITION_EQUAL;
  done.condition.variables[0] = SELF_VARIABLE_0;
  done.condition.values[0] = 1;
  MapEvent party;
  party.id = id;
  party.name = "Party";
  party.x = 1;
  party.y = 29;
  party.pages = {dressing, done};
  party.pageCount = 2;
  return party;
}

}  // namespace

void AddDemoParty(GameDescription& game) {
  game.settings.textSettings[TEXT_PLAYER_GRAPHIC] = DEMO_HERO_SHEET;
  MapData& town = game.maps.at(DEMO_TOWN_FILE);
  std::vector<MapEvent>& events = town.events;
  OpenTheChest(events[TOWN_CHEST]);
  WireThePlate(events[TOWN_PLATE]);
  LetTheDogPace(events[TOWN_DOG]);
  PatrolTheGuard(events[TOWN_GUARD]);
  LetTheCatLeap(events[TOWN_CAT]);
  events.push_back(PartyEvent(static_cast<int32_t>(events.size())));
  town.header.eventCount = static_cast<int32_t>(events.size());
}
