#pragma once
// Interpreters stepped on builder-made lists as the map update steps them
// (the frame's command counter back to 0, then Update), on the variables
// fixture's small game state; the debug window counts as open so that
// traces land in the running log.
#include <memory>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "data/event_command_codes.h"
#include "interpreter/interpreter_clock.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_log.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "variables_fixture.h"

namespace interpreter_testing {

inline constexpr int32_t NORMAL = 2'000'000;  // normal variable 0
inline constexpr int32_t STRING = 3'000'000;  // string variable 0
inline constexpr int32_t COMMON_SELF = 15'000'000;

class InterpreterTest : public VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    ResetInterpreterGlobals();
    SizeSets(24, {100, 10});
    g_runState.sceneNumber = SCENE_GAME;
    g_frameMultiplier = 1;
    g_map.mapId = 1;
    g_debugWindowOpen = 1;
    g_errorLogText.clear();
  }
  void TearDown() override {
    interpreters_.clear();
    g_map.parallelCommonEvents.clear();
    ResetInterpreterGlobals();
    SetInterpreterClock(nullptr);
    g_debugWindowOpen = 0;
    g_debugWindowDirty = 0;
    g_errorLogText.clear();
    g_testPlay = 0;
    VariablesTest::TearDown();
  }

  // An interpreter running `list` for map event `eventId` and common event
  // `commonEvent` (-1 none) from line 0.
  Vizu_Interpreter& Run(std::vector<EventCommand> list, int32_t eventId = -1, int32_t commonEvent = -1) {
    interpreters_.push_back(std::make_unique<Vizu_Interpreter>());
    Vizu_Interpreter& run = *interpreters_.back();
    run.Reset(false);
    run.ownCommands = std::move(list);
    run.UseOwnCommands();
    run.mapNumber = g_map.mapId;
    run.eventId = eventId;
    run.commonEventNumber = commonEvent;
    run.line = 0;
    return run;
  }
  // The main interpreter, idle, with its auto-start list taken now.
  Vizu_Interpreter& Main() {
    interpreters_.push_back(std::make_unique<Vizu_Interpreter>());
    interpreters_.back()->Reset(true);
    return *interpreters_.back();
  }
  static void Step(Vizu_Interpreter& run, int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      g_runState.commandCounter = 0;
      run.Update();
    }
  }
  // Common event `number` gets `list` (the list grows as needed).
  static CommonEvent& SetCommon(int32_t number, std::vector<EventCommand> list) {
    if (static_cast<int32_t>(g_commonEvents.size()) <= number) {
      ResizeCommonEventVector(number + 1);
      g_variables.GrowCommonSelfLists();
    }
    CommonEvent& event = g_commonEvents[static_cast<size_t>(number)];
    event.commands = std::move(list);
    return event;
  }
  // How often `text` stands in the running log.
  static int32_t LogCount(const std::string& text) {
    int32_t count = 0;
    for (size_t at = g_errorLogText.find(text); at != std::string::npos; at = g_errorLogText.find(text, at + 1))
      ++count;
    return count;
  }

  std::vector<std::unique_ptr<Vizu_Interpreter>> interpreters_;
};

}  // namespace interpreter_testing
