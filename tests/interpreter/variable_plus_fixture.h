#pragma once
// The variable operation plus run on a small built map (20 x 15 tiles of
// 32 pixels, a 640 x 480 screen): each read runs one command into normal
// variable 0 and answers the variable afterwards.
#include <vector>

#include "builder/event_script_variable_plus.h"
#include "interpreter_fixture.h"
#include "map/vizu_map.h"

namespace interpreter_testing {

inline constexpr int32_t TARGET = NORMAL;

class VariablePlusTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    g_map.mapId = 3;
    g_map.mapData.header.width = 20;
    g_map.mapData.header.height = 15;
    g_map.mapData.ResizeLayers();
    g_map.tileFlags.assign(64, 0);
    g_map.terrainTags.assign(64, 0);
    g_tileSize = 32;
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    g_editorVersion = 330;
    g_vizuSettings.dataUtf8 = 1;
  }

  // Runs one command with the flags word and operands 3 and 4 for map event
  // `eventId`, the target holding `start` before.
  int32_t Read(int32_t flags, int32_t a3, int32_t a4, int32_t start = 0, int32_t eventId = -1) {
    g_variables.SetNumber(TARGET, start);
    EventScript script;
    script.Command(CMD_SET_VARIABLE_PLUS, {TARGET, flags, a3, a4});
    Step(Run(script.Build(), eventId));
    return g_variables.GetNumber(TARGET);
  }
  int32_t Character(int32_t who, int32_t info, int32_t eventId = -1) {
    return Read(VariablePlusFlags(1, 0), who, info, 0, eventId);
  }
  int32_t Position(int32_t x, int32_t y, int32_t query, bool halfTiles = false) {
    return Read(VariablePlusFlags(2, 0, query, halfTiles ? 0x20 : 0), x, y);
  }
  int32_t Other(int32_t info) { return Read(VariablePlusFlags(3, 0), info, 0); }

  // A basic chip's cell value and tile id.
  static int32_t Chip(int32_t chip) { return chip; }
  static int32_t ChipId(int32_t chip) { return chip + 32; }
  // An autotile's cell value (tile id `id`, four corner digits).
  static int32_t Autotile(int32_t id) { return (id + 1) * 100'000 + 1234; }
  static void SetCell(int32_t layer, int32_t x, int32_t y, int32_t value) {
    g_map.mapData.layers[static_cast<size_t>(layer)][static_cast<size_t>(x)][static_cast<size_t>(y)] = value;
  }
};

}  // namespace interpreter_testing
