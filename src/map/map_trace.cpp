/*
 * Builds a text snapshot of the map from the global map, player, follower list and events as they
 * stand at the moment of the call. Describe gives the three kinds of character one shared layout.
 */
#include "map/map_trace.h"

#include "map/characters.h"
#include "map/vizu_map.h"

namespace {

std::string Describe(const Vizu_Character& c) {
  return std::to_string(c.id) + ":" + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.realX) +
         "," + std::to_string(c.realY) + "," + std::to_string(c.direction) + "," + std::to_string(c.pattern);
}

}  // namespace

std::string MapTraceLine(int64_t frame) {
  std::string line = "frame " + std::to_string(frame) + " map " + std::to_string(g_map.mapId) + " origin " +
                     std::to_string(g_map.displayX) + "," + std::to_string(g_map.displayY) + " player " +
                     Describe(g_player) + " followers";
  for (const Vizu_Character& follower : g_followers) line += " " + Describe(follower);
  // Written even when the list is empty, so a line holds both labels.
  line += " events";
  for (const Vizu_Event& event : g_map.events) line += " " + Describe(event) + ",p" + std::to_string(event.pageIndex);
  return line;
}
