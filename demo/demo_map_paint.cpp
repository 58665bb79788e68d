/*
 * Fills map layers and builds events whose stored counts agree with their lists. A page from
 * DemoPage goes into the list given to AppendDemoEvent, which numbers the event.
 */
#include "demo_map_paint.h"

#include <utility>

void PaintCells(MapData& map, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cell) {
  // Layers are indexed by column, then row; at() throws for a cell outside the map.
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t y = y0; y <= y1; ++y)
      map.layers.at(static_cast<size_t>(layer)).at(static_cast<size_t>(x)).at(static_cast<size_t>(y)) = cell;
}

MapEventPage DemoPage(const std::string& graphic, uint8_t trigger, uint8_t options, std::vector<EventCommand> commands) {
  MapEventPage page;
  page.graphicFileName = graphic;
  page.trigger = trigger;
  page.route.settings[ROUTE_CHARACTER_OPTIONS] = options;
  page.commands = std::move(commands);
  // Counted after the move, from the list the page now owns.
  page.commandCount = static_cast<int32_t>(page.commands.size());
  return page;
}

int32_t AppendDemoEvent(MapData& map, const std::string& name, int32_t x, int32_t y, std::vector<MapEventPage> pages) {
  MapEvent event;
  // Taken before the push, so the id equals the event's index.
  event.id = static_cast<int32_t>(map.events.size());
  event.name = name;
  event.x = x;
  event.y = y;
  event.pages = std::move(pages);
  event.pageCount = static_cast<int32_t>(event.pages.size());
  map.events.push_back(std::move(event));
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  return map.events.back().id;
}
