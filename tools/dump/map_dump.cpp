/*
 * Turns one map file into readable text: its header, name and size, each layer's cells as a grid,
 * then the events with their pages. DumpMap goes over the file twice, first as raw bytes in
 * g_fileCursor for the header line, then parsed into a MapData, so a map that fails to parse can
 * still show its header. The helpers return finished text, which DumpMap appends in order.
 */
#include <array>
#include <filesystem>

#include "dump/data_dump.h"
#include "dump/dump_text.h"
#include "data/file_cursor.h"
#include "data/map_data.h"

namespace {

std::string TriggerName(uint8_t trigger) {
  static constexpr std::array<const char*, 5> names = {"action-key", "auto", "parallel", "player-touch",
                                                       "touch-either"};
  // A number from 5 up prints as "trigger 5" and so on, so an odd value stays visible and never
  // indexes past the table.
  return trigger < names.size() ? names[trigger] : "trigger " + std::to_string(trigger);
}

std::string DescribeConditions(const PageCondition& condition) {
  std::string t;
  for (size_t i = 0; i < PAGE_CONDITION_COUNT; ++i) {
    const uint8_t op = condition.operators[i];
    // The first condition whose lowest bit is clear ends the list, even if a later one has its bit
    // set. The upper four bits choose the comparison: 0x21 is a condition in use with operator 2.
    if ((op & 1) == 0) break;
    t += (i ? ", " : "") + std::to_string(condition.variables[i]) + " " + OperatorSymbol(op >> 4) + " " +
         std::to_string(condition.values[i]);
  }
  return t.empty() ? "none" : t;
}

std::string DescribePage(const MapEventPage& page, size_t index) {
  std::string t = "  page " + std::to_string(index) + ": graphic " + std::to_string(page.graphicNumber) + " " +
                  Quote(page.graphicFileName) + " direction " + std::to_string(page.direction) + " pattern " +
                  std::to_string(page.pattern) + " opacity " + std::to_string(page.opacity) + " blend " +
                  std::to_string(page.blend) + " " + TriggerName(page.trigger) + "\n";
  t += "    conditions: " + DescribeConditions(page.condition) + "\n";
  t += "    route: " + DescribeRoute(page.route) + "\n";
  t += DescribeCommands(page.commands, "    ");
  return t;
}

}  // namespace

DumpResult DumpMap(const std::string& path) {
  const std::string fileName = std::filesystem::path(path).filename().string();
  DumpResult result{false, "file: " + fileName + "\n"};
  if (LoadWholeFile(path)) result.text += "header: " + DescribeHeader(g_fileCursor.buffer, MAP_HEADER) + "\n";
  MapData map;
  if (!map.LoadFile(path, fileName)) {
    result.text += "damaged: not readable as a map\n";
    return result;
  }
  result.ok = true;
  std::string& t = result.text;
  t += "map " + Quote(map.header.name) + " tileset " + std::to_string(map.header.tileSetNumber) + " size " +
       std::to_string(map.header.width) + "x" + std::to_string(map.header.height) + " events " +
       std::to_string(map.events.size()) + "\n";
  // One text line per map row: a map 20 wide and 15 high gives 15 lines of 20 numbers for each
  // layer.
  for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    t += "layer " + std::to_string(layer) + ":\n";
    for (int32_t y = 0; y < map.header.height; ++y) {
      t += "  ";
      for (int32_t x = 0; x < map.header.width; ++x) {
        if (x) t += ' ';
        t += std::to_string(map.Cell(layer, x, y));
      }
      t += "\n";
    }
  }
  for (const MapEvent& event : map.events) {
    t += "event " + std::to_string(event.id) + " " + Quote(event.name) + " at (" + std::to_string(event.x) + ", " +
         std::to_string(event.y) + ") pages " + std::to_string(event.pages.size()) + "\n";
    for (size_t i = 0; i < event.pages.size(); ++i) t += DescribePage(event.pages[i], i);
  }
  return result;
}
