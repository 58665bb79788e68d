#pragma once
// Runs a list two ways from the same store and generator seed: by the
// general path (as a map event, never prepared) and prepared (as a common
// event after the pre-compiler's passes).
#include <string>
#include <vector>

#include "builder/event_script_variables.h"
#include "dump/prepared_dump.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/condition_layout.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter_fixture.h"
#include "text/text_host.h"

namespace interpreter_testing {

inline constexpr int32_t PREPARED_COMMON = 1;

inline int32_t V(int32_t n) { return NORMAL + n; }

// Escape codes read the live store, as the game's text host makes them.
class StoreTextHost final : public TextHost {
 public:
  int32_t GetNumber(int32_t id) override { return g_variables.GetNumber(id); }
  std::string GetString(int32_t id) override { return g_variables.GetString(id); }
};

class PreparedTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Debug texts stay (and log) in a test play; lists are prepared as one.
    g_testPlay = 1;
    InstallTextHost(std::make_unique<StoreTextHost>());
  }
  void TearDown() override {
    InstallTextHost(nullptr);
    InterpreterTest::TearDown();
  }
  // The list run once as map event 1.
  Vizu_Interpreter& RunGeneral(const std::vector<EventCommand>& list) {
    Vizu_Interpreter& run = Run(list, 1, -1);
    Step(run);
    return run;
  }
  // The list as common event 1, prepared, run once.
  Vizu_Interpreter& RunPrepared(const std::vector<EventCommand>& list) {
    Prepare(list);
    return RunCommon();
  }
  std::vector<EventCommand>& Prepare(const std::vector<EventCommand>& list) { return Prepare(list, g_testPlay != 0); }
  std::vector<EventCommand>& Prepare(const std::vector<EventCommand>& list, bool testPlay) {
    SetCommon(PREPARED_COMMON, list);
    std::vector<EventCommand>& commands = g_commonEvents[PREPARED_COMMON].commands;
    PrepareCommandList(commands, PREPARED_COMMON, testPlay);
    return commands;
  }
  Vizu_Interpreter& RunCommon() {
    Vizu_Interpreter& run = Run({}, -1, PREPARED_COMMON);
    run.UseCommonEventCommands(PREPARED_COMMON);
    Step(run);
    return run;
  }
  static std::string PreparedText() { return DescribePreparedCommands(g_commonEvents[PREPARED_COMMON].commands, ""); }
  static std::string Line(size_t line) {
    return DescribePreparedCommand(g_commonEvents[PREPARED_COMMON].commands[line]);
  }
  static void SetValues(const std::vector<std::pair<int32_t, int32_t>>& values) {
    for (auto& set : g_variables.variableSets) std::fill(set.begin(), set.end(), 0);
    for (const auto& [id, value] : values) g_variables.SetNumber(id, value);
  }
};

}  // namespace interpreter_testing
