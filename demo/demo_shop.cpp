/*
 * Builds one map event whose single greeting runs on the action key, and appends it to the town's
 * list.
 */
#include "demo_shop.h"

#include <string>
#include <utility>

#include "builder/event_script.h"
#include "builder/event_script_map.h"

void AddDemoShopkeeper(MapData& town) {
  MapEvent keeper;
  // The size is read before the push, so the id equals the event's index: with 5 events present it
  // gets 5.
  keeper.id = static_cast<int32_t>(town.events.size());
  keeper.name = "Shopkeeper";
  keeper.x = DEMO_SHOPKEEPER_X;
  keeper.y = DEMO_SHOPKEEPER_Y;
  MapEventPage& page = keeper.pages[0];
  page.graphicFileName = DEMO_SHOPKEEPER_SHEET;
  page.trigger = TRIGGER_ACTION_KEY;
  EventScript script;
  page.commands = ShowMessage(script, "\\c[4]Shopkeeper\\c[0]\nWelcome! Fresh herbs come in tomorrow.").Build();
  page.commandCount = static_cast<int32_t>(page.commands.size());
  town.events.push_back(std::move(keeper));
  town.header.eventCount = static_cast<int32_t>(town.events.size());
}
