#include "demo_sign_scenario.h"

#include <utility>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_map.h"
#include "builder/event_script_variables.h"
#include "demo_map_paint.h"
#include "demo_second_map.h"
#include "demo_town.h"

namespace {

constexpr uint8_t CONDITION_USED_EQUAL = 1 | (2 << 4);
constexpr uint8_t PASS_THROUGH = 0x08;
constexpr int32_t SET = 0, PLUS = 0;
// The choice window leaves the chosen row + 2 in the branch state; a cancel
// counts as the first row ("Stay").
constexpr int32_t FIRST_ROW_CASE = 2;
constexpr int32_t CANCEL_AS_FIRST_ROW = 0;
// Literal chip numbers count basic chips from 8.
constexpr int32_t LITERAL_BASIC_CHIP = 8;
// Layers are numbered from 1 in the chip change: 2 is the middle layer.
constexpr int32_t MIDDLE_LAYER = 2;

EventScript& LayTheBridge(EventScript& script) {
  return ChangeChips(script, MIDDLE_LAYER, DEMO_BRIDGE_X, DEMO_STREAM_Y, DEMO_BRIDGE_WIDTH, 1,
                     CHIP_BRIDGE + LITERAL_BASIC_CHIP);
}

MapEventPage WhenCrossed(MapEventPage page, int32_t value) {
  page.condition.operators[0] = CONDITION_USED_EQUAL;
  page.condition.variables[0] = DemoNormal(DEMO_CROSSED_VARIABLE);
  page.condition.values[0] = value;
  return page;
}

std::vector<EventCommand> GreetingCommands() {
  EventScript script;
  ShowMessage(script, DEMO_SIGN_GREETING);
  ShowChoices(script, {DEMO_SIGN_STAY, DEMO_SIGN_CROSS}, CANCEL_AS_FIRST_ROW);
  script.Branch();
  script.Case(FIRST_ROW_CASE);
  script.Case(FIRST_ROW_CASE + 1);
  LayTheBridge(script);
  InsertPartyMember(script, DEMO_NEW_FOLLOWER_SLOT, DEMO_NEW_FOLLOWER_SHEET);
  SetVariable(script, DemoNormal(DEMO_CROSSED_VARIABLE), 1, 0, VariableFlags(SET, PLUS));
  script.Wait(DEMO_CROSS_HOLD);
  TransferPlayer(script, DEMO_ORCHARD_MAP, DEMO_ORCHARD_ARRIVAL_X, DEMO_ORCHARD_ARRIVAL_Y, PLACE_FADE);
  script.BranchEnd();
  return script.Build();
}

void SetCommands(MapEventPage& page, std::vector<EventCommand> commands) {
  page.commands = std::move(commands);
  page.commandCount = static_cast<int32_t>(page.commands.size());
}

}  // namespace

void AddDemoSignScenario(GameDescription& game) {
  MapData& town = game.maps.at(DEMO_TOWN_FILE);
  PaintCells(town, 0, DEMO_STREAM_FIRST_X, DEMO_STREAM_Y, DEMO_STREAM_LAST_X, DEMO_STREAM_Y,
             DemoAutotileCell(DEMO_RIVER_AUTOTILE));
  JoinTownAutotiles(town);  // the stream's banks
  MapEvent& sign = town.events.at(TOWN_SIGN);
  SetCommands(sign.pages.at(0), GreetingCommands());
  EventScript talk;
  MapEventPage after = sign.pages[0];
  SetCommands(after, ShowMessage(talk, DEMO_SIGN_AFTER).Build());
  sign.pages.push_back(WhenCrossed(std::move(after), 1));
  sign.pageCount = static_cast<int32_t>(sign.pages.size());
  // A chip change lasts until the map is loaded again: this lays the bridge
  // each time the town is loaded after the crossing, then rests.
  EventScript relay;
  LayTheBridge(relay).EraseEvent(-1, 0);
  AppendDemoEvent(town, "Bridge", 1, 28, {WhenCrossed(DemoPage("", TRIGGER_AUTO, PASS_THROUGH, relay.Build()), 1)});
}
