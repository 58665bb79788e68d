#pragma once
// The demo's save point: a crystal in the town and one in the house. Checked,
// it offers Save, Load or Cancel; Save and Load list slots 1 to 3, each row
// read out of its save file without loading it (whether the slot holds a
// save, the map it was saved on, the play time of the clock), so the player
// sees which slots are used. A save says whether the slot was written. A
// loaded game goes on where it was saved, with the same music.
#include <cstdint>

#include "builder/event_script.h"
#include "builder/event_script_save.h"
#include "builder/game_writer.h"
#include "data/database.h"
#include "demo_numbers.h"

// Its common events (the menu, and the reading of the slots' labels) and
// its variables, one per slot where it keeps a value of each slot, are in
// demo_numbers.h.
// Where the crystals stand.
inline constexpr int32_t DEMO_TOWN_CRYSTAL_X = 12, DEMO_TOWN_CRYSTAL_Y = 14;
inline constexpr int32_t DEMO_HOUSE_CRYSTAL_X = 9, DEMO_HOUSE_CRYSTAL_Y = 3;
inline constexpr const char* DEMO_SAVE_EMPTY_LABEL = "- empty -";
// The user-database type holding the slots' label rows.
inline constexpr const char* DEMO_SAVE_LABEL_TYPE_NAME = "Save slots";

// Adds both common events, the user database's label type, and a crystal
// event after the last event of the town and of the house.
void AddDemoSavePoint(GameDescription& game);

// The slot list (slots 1 to 3 with their labels, then "Back"), each slot row
// saving or loading; "Back" and cancel do nothing. A load that succeeds ends
// the running event; one that finds no save says so and goes on.
void AppendDemoSlotChoice(EventScript& script, int32_t labelType, SaveOperation operation);
// The number of the label type AddDemoSavePoint added, or -1.
int32_t DemoSaveLabelType(const Vizu_Database& userDb);
