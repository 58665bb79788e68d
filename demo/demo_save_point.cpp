#include "demo_save_point.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "demo_common_events.h"
#include "builder/database_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_save.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "data/common_event.h"
#include "data/event_command_codes.h"
#include "data/map_data.h"
#include "demo_town.h"
#include "interpreter/variable_arithmetic.h"
#include "demo_variables.h"

namespace {

constexpr int32_t SYSTEM = 9'000'000;
constexpr int32_t HAS_SAVE_DATA = SYSTEM + 24;  // system value 24, 1 in a save that was read
constexpr int32_t LAST_ERROR_TEXT = 9'900'054;  // system string 54
constexpr int32_t SECONDS_PER_MINUTE = 60;
// The maps a save can name, by map number.
constexpr const char* PLACE_NAMES[] = {"Town", "House", "Orchard"};
constexpr int32_t PLACES = static_cast<int32_t>(std::size(PLACE_NAMES));
// A choice row's branch case (the first row is case 2), and the cancel
// setting that makes row n the cancel row.
int32_t RowCase(int32_t row) { return row + 2; }
int32_t CancelRow(int32_t row) { return (row + 2) << 4; }

EventScript& Assign(EventScript& script, int32_t target, int32_t right1, int32_t right2, int32_t calc) {
  return SetVariable(script, DemoNormal(target), right1, right2, VariableFlags(0, calc));
}

// The label entries of the user database: for each slot, "- empty -" and
// one per map, naming the map and the slot's play time.
int32_t AddLabelType(Vizu_Database& db) {
  const int32_t perSlot = 1 + PLACES;
  const int32_t type = AddDatabaseType(db, DEMO_SAVE_LABEL_TYPE_NAME, {{"Label", DB_KIND_TEXT, 0}}, DEMO_SAVE_SLOT_COUNT * perSlot);
  for (int32_t slot = 0; slot < DEMO_SAVE_SLOT_COUNT; ++slot) {
    db.SetString(type, slot * perSlot, 0, DEMO_SAVE_EMPTY_LABEL);
    for (int32_t place = 0; place < PLACES; ++place) {
      const std::string time = "\\v[" + std::to_string(DEMO_SLOT_MINUTES_VARIABLE + slot) + "] min \\v[" +
                               std::to_string(DEMO_SLOT_SECONDS_VARIABLE + slot) + "] s";
      db.SetString(type, slot * perSlot + 1 + place, 0, std::string(PLACE_NAMES[place]) + ", " + time);
    }
  }
  return type;
}

// Reads the three slots: whether each holds a save, its map and its play
// time, then picks its label row: slot * 3 + (used ? 1 + map : 0).
std::vector<EventCommand> SlotLabelCommands() {
  EventScript script;
  for (int32_t k = 0; k < DEMO_SAVE_SLOT_COUNT; ++k) {
    const int32_t slot = k + 1;
    ReadSaveData(script, DemoNormal(DEMO_SLOT_USED_VARIABLE + k), slot, HAS_SAVE_DATA);
    ReadSaveData(script, DemoNormal(DEMO_SLOT_MAP_VARIABLE + k), slot, DemoNormal(DEMO_SAVE_PLACE_VARIABLE));
    ReadSaveData(script, DemoNormal(DEMO_SLOT_TIME_VARIABLE + k), slot, DemoNormal(DEMO_CLOCK_SECONDS_VARIABLE));
    Assign(script, DEMO_SLOT_MINUTES_VARIABLE + k, DemoNormal(DEMO_SLOT_TIME_VARIABLE + k), SECONDS_PER_MINUTE, CALC_DIV);
    Assign(script, DEMO_SLOT_SECONDS_VARIABLE + k, DemoNormal(DEMO_SLOT_TIME_VARIABLE + k), SECONDS_PER_MINUTE, CALC_MOD);
    const int32_t label = DEMO_SLOT_LABEL_VARIABLE + k;
    Assign(script, label, DemoNormal(DEMO_SLOT_MAP_VARIABLE + k), 1, CALC_ADD);                // map + 1
    Assign(script, label, DemoNormal(label), DemoNormal(DEMO_SLOT_USED_VARIABLE + k), CALC_MUL);  // 0 when unused
    Assign(script, label, DemoNormal(label), k * (1 + PLACES), CALC_ADD);                      // the slot's rows
  }
  return script.Build();
}

std::vector<std::string> SlotRows(int32_t labelType) {
  std::vector<std::string> rows;
  for (int32_t k = 0; k < DEMO_SAVE_SLOT_COUNT; ++k)
    rows.push_back("Slot " + std::to_string(k + 1) + ": \\udb[" + std::to_string(labelType) + ":\\v[" +
                   std::to_string(DEMO_SLOT_LABEL_VARIABLE + k) + "]:0]");
  rows.emplace_back("Back");
  return rows;
}

EventScript& Say(EventScript& script, const std::string& text) { return script.Command(CMD_MESSAGE, {}, {text}); }

// Saves to `slot` and says whether the file was written. A save that fails
// is reported, and the report becomes the last error text (system string
// 54): a last error text other than the one before the save means it failed.
void AppendCheckedSave(EventScript& script, int32_t slot) {
  constexpr int32_t SOURCE_VARIABLE = 1;
  SetString(script, DemoString(DEMO_SAVE_ERROR_STRING), StringFlags(SOURCE_VARIABLE, 0), {}, LAST_ERROR_TEXT);
  SaveLoad(script, SaveOperation::Save, slot);
  BranchString(script, {StringCondition{.left = DemoString(DEMO_SAVE_ERROR_STRING), .op = 0, .rightText = {}, .rightVariable = LAST_ERROR_TEXT}});
  CaseOf(script, 1);
  Say(script, "Saved to slot " + std::to_string(slot) + ".");
  ElseCase(script);
  Say(script, "The crystal dims: slot " + std::to_string(slot) + " could not be saved.");
  script.BranchEnd();
}

}  // namespace

void AppendDemoSlotChoice(EventScript& script, int32_t labelType, SaveOperation operation) {
  script.Call(500'000 + DEMO_SAVE_SLOTS_EVENT);
  const std::vector<std::string> rows = SlotRows(labelType);
  const int32_t rowCount = static_cast<int32_t>(rows.size());
  script.Command(CMD_CHOICES, {rowCount | CancelRow(rowCount - 1)}, rows);
  script.Branch();
  for (int32_t k = 0; k < DEMO_SAVE_SLOT_COUNT; ++k) {
    script.Case(RowCase(k));
    if (operation == SaveOperation::Save) {
      AppendCheckedSave(script, k + 1);
    } else {
      SaveLoad(script, operation, k + 1);
      Say(script, "Slot " + std::to_string(k + 1) + " holds no save.");
    }
  }
  script.Case(RowCase(rowCount - 1));
  script.BranchEnd();
}

int32_t DemoSaveLabelType(const Vizu_Database& userDb) {
  for (size_t type = 0; type < userDb.typeDefs.size(); ++type)
    if (userDb.typeDefs[type].typeName == DEMO_SAVE_LABEL_TYPE_NAME) return static_cast<int32_t>(type);
  return -1;
}

namespace {

std::vector<EventCommand> SaveMenuCommands(int32_t labelType) {
  EventScript script;
  Say(script, "A crystal hums softly.");
  script.Command(CMD_CHOICES, {3 | CancelRow(2)}, {"Save", "Load", "Cancel"});
  script.Branch();
  script.Case(RowCase(0));
  AppendDemoSlotChoice(script, labelType, SaveOperation::Save);
  script.Case(RowCase(1));
  AppendDemoSlotChoice(script, labelType, SaveOperation::Load);
  script.Case(RowCase(2));
  script.BranchEnd();
  return script.Build();
}

// A crystal on map `mapNumber`: checked, it notes its map and opens the menu.
MapEvent Crystal(int32_t id, int32_t mapNumber, int32_t x, int32_t y) {
  MapEvent crystal;
  crystal.id = id;
  crystal.name = "Save crystal";
  crystal.x = x;
  crystal.y = y;
  MapEventPage& page = crystal.pages[0];
  page.graphicFileName = "Crystal.png";
  page.trigger = TRIGGER_ACTION_KEY;
  EventScript script;
  Assign(script, DEMO_SAVE_PLACE_VARIABLE, mapNumber, 0, CALC_ADD);
  script.Call(500'000 + DEMO_SAVE_MENU_EVENT);
  page.commands = script.Build();
  return crystal;
}

void AddCrystal(MapData& map, int32_t mapNumber, int32_t x, int32_t y) {
  map.events.push_back(Crystal(static_cast<int32_t>(map.events.size()), mapNumber, x, y));
  map.header.eventCount = static_cast<int32_t>(map.events.size());
}

void PutMenuEvent(GameDescription& game, int32_t number, const std::string& name,
                  std::vector<EventCommand> commands) {
  CommonEvent event;
  event.number = number;
  event.name = name;
  event.commands = std::move(commands);
  PutCommonEvent(game.commonEvents, std::move(event));
}

}  // namespace

void AddDemoSavePoint(GameDescription& game) {
  const int32_t labelType = AddLabelType(game.userDb);
  PutMenuEvent(game, DEMO_SAVE_MENU_EVENT, "Save menu", SaveMenuCommands(labelType));
  PutMenuEvent(game, DEMO_SAVE_SLOTS_EVENT, "Save slots", SlotLabelCommands());
  AddCrystal(game.maps.at(DEMO_TOWN_FILE), DEMO_TOWN_MAP, DEMO_TOWN_CRYSTAL_X, DEMO_TOWN_CRYSTAL_Y);
  AddCrystal(game.maps.at(DEMO_HOUSE_FILE), DEMO_HOUSE_MAP, DEMO_HOUSE_CRYSTAL_X, DEMO_HOUSE_CRYSTAL_Y);
}
