#pragma once
// Whole runs of the program on a small game built for each test: the demo's
// settings, tileset, databases and images, no common events, a 40 x 30 grass
// map with a row of water in place of the town, holding an auto-start scene
// event (event 0, which erases itself at its end) and the events a test
// adds, and a plain second map. The scene's commands write normal variables
// as they get past each step, so a test sees where the run stands after a
// number of frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_variables.h"
#include "builder/game_writer.h"
#include "demo_town.h"
#include "game_run_fixture.h"
#include "interpreter/variable_store.h"
#include "platform/backend/headless/input_script.h"
#include "state/run_state.h"

namespace scene_game {

inline constexpr int32_t NORMAL = 2'000'000;
inline constexpr int32_t SET = 0, PLUS = 0;
inline constexpr int32_t SCENE_MAP_WIDTH = 40, SCENE_MAP_HEIGHT = 30;
// The water row and the second map.
inline constexpr int32_t WATER_Y = 12, WATER_FIRST_X = 2, WATER_LAST_X = 17;
inline constexpr int32_t SECOND_MAP = 2;
inline constexpr const char* SECOND_MAP_FILE = "MapData/Second.mps";

inline int32_t Normal(int32_t n) { return NORMAL + n; }
inline int32_t Value(int32_t n) { return g_variables.GetNumber(Normal(n)); }

// Marks the scene's progress: normal variable `n` := `value`.
inline EventScript& Mark(EventScript& script, int32_t n, int32_t value = 1) {
  return SetVariable(script, Normal(n), value, 0, VariableFlags(SET, PLUS));
}

inline MapData GrassMap(const std::string& name) {
  MapData map;
  map.header.name = name;
  map.header.width = SCENE_MAP_WIDTH;
  map.header.height = SCENE_MAP_HEIGHT;
  map.ResizeLayers();
  for (auto& column : map.layers[0])
    for (int32_t& cell : column) cell = CHIP_GRASS;
  return map;
}

inline MapEvent OnePageEvent(int32_t id, const std::string& name, int32_t x, int32_t y, const std::string& graphic,
                             uint8_t trigger, std::vector<EventCommand> commands) {
  MapEvent event;
  event.id = id;
  event.name = name;
  event.x = x;
  event.y = y;
  MapEventPage& page = event.pages[0];
  page.graphicFileName = graphic;
  page.trigger = trigger;
  page.route.settings[ROUTE_CHARACTER_OPTIONS] = 0x08;  // pass through
  page.commands = std::move(commands);
  page.commandCount = static_cast<int32_t>(page.commands.size());
  event.pageCount = 1;
  return event;
}

class EventCommandsRunTest : public game_testing::GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    InstallProgramInterpreter();
  }
  // Rewrites the game: the demo's settings, tileset, databases and images,
  // the common events `commons` (numbered from 0; one empty one when none is
  // given), the town replaced by the scene map (the scene as its event 0,
  // then `others`), and a plain second map. The scene runs once: it ends by
  // erasing itself. `alter` changes the description last (files, entries).
  void WriteScene(std::vector<EventCommand> scene, std::vector<MapEvent> others = {},
                  std::vector<CommonEvent> commons = {}, const std::function<void(GameDescription&)>& alter = {}) {
    const std::vector<EventCommand> erase = EventScript().EraseEvent(-1, 0).Build();
    scene.insert(scene.end() - 1, erase.front());
    GameDescription game = DemoGameDescription();
    if (commons.empty()) {
      CommonEvent nothing;
      nothing.commands = EventScript().Build();
      commons.push_back(nothing);
    }
    for (size_t i = 0; i < commons.size(); ++i) commons[i].number = static_cast<int32_t>(i);
    game.commonEvents = std::move(commons);
    MapData town = GrassMap("Scene");
    for (int32_t x = WATER_FIRST_X; x <= WATER_LAST_X; ++x)
      town.layers[0][static_cast<size_t>(x)][WATER_Y] = DEMO_RIVER_AUTOTILE * EMPTY_MAP_CELL;
    town.events.push_back(OnePageEvent(0, "Scene", 0, 0, "", TRIGGER_AUTO, std::move(scene)));
    for (MapEvent& event : others) {
      event.id = static_cast<int32_t>(town.events.size());
      town.events.push_back(std::move(event));
    }
    town.header.eventCount = static_cast<int32_t>(town.events.size());
    game.maps[DEMO_TOWN_FILE] = std::move(town);
    game.maps[SECOND_MAP_FILE] = GrassMap("Second");
    DbTypeData& maps = game.systemDb.types.at(0);
    while (maps.entries.size() <= static_cast<size_t>(SECOND_MAP)) maps.entries.push_back(maps.entries.back());
    while (game.systemDb.typeDefs.at(0).dataNames.size() < maps.entries.size())
      game.systemDb.typeDefs.at(0).dataNames.emplace_back("Map");
    maps.entries[SECOND_MAP].stringValues.Set(0, SECOND_MAP_FILE);
    if (alter) alter(game);
    ASSERT_TRUE(WriteGame(game, this->game()));
  }
  void Keys(const std::string& lines) {
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(lines, script, error)) << error;
    window().SetInputScript(std::move(script));
  }
  void RunCleanly(int64_t frames) {
    EXPECT_EQ(Run(frames), 0);
    EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
    EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  }
  static const Vizu_Event* MapEvent_(int32_t id) {
    for (const Vizu_Event& event : g_map.events)
      if (event.id == id) return &event;
    return nullptr;
  }
};

}  // namespace scene_game
