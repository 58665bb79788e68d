#include "demo_tools.h"

#include <utility>

#include "demo_common_events.h"
#include "builder/event_script.h"
#include "demo_text_windows.h"
#include "demo_variables.h"

namespace {

constexpr int32_t TYPE_STRING_NAMES = 4, TYPE_SYSTEM_STRING_NAMES = 5, TYPE_SYSTEM_VALUE_NAMES = 6;
constexpr int32_t TYPE_NORMAL_VARIABLES = 14;

void Name(Vizu_Database& db, int32_t type, int32_t data, std::string name) {
  if (type < 0 || static_cast<size_t>(type) >= db.typeDefs.size()) return;
  std::vector<std::string>& names = db.typeDefs[static_cast<size_t>(type)].dataNames;
  if (names.size() <= static_cast<size_t>(data)) names.resize(static_cast<size_t>(data) + 1);
  names[static_cast<size_t>(data)] = std::move(name);
}

}  // namespace

void AddDemoToolNames(Vizu_Database& systemDb) {
  Name(systemDb, TYPE_NORMAL_VARIABLES, 0, "Opening done");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_CLOCK_FRAMES_VARIABLE, "Clock frames");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_CLOCK_SECONDS_VARIABLE, "Clock seconds");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_GOLD_VARIABLE, "Gold");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_PASSES_VARIABLE, "Opening passes");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_RICH_VARIABLE, "Rich");
  Name(systemDb, TYPE_NORMAL_VARIABLES, DEMO_ELDER_ANSWER_VARIABLE - 2'000'000, "Elder's answer");
  Name(systemDb, TYPE_STRING_NAMES, 0, "Note");
  Name(systemDb, TYPE_SYSTEM_STRING_NAMES, 0, "First system string");
  Name(systemDb, TYPE_SYSTEM_VALUE_NAMES, 0, "First system value");
}

CommonEvent DemoDebugLogEvent() {
  CommonEvent log;
  log.number = DEMO_DEBUG_LOG_EVENT;
  log.name = "Debug log";
  log.trigger = COMMON_START_PARALLEL;
  log.commands = EventScript()
                     .Loop()
                     .DebugText("Clock: \\v[2] s, gold \\v[3]")
                     .Wait(DEMO_FRAMES_PER_SECOND)
                     .LoopEnd()
                     .Build();
  return log;
}

void AddDemoDebugLogEvent(GameDescription& game) {
  PutCommonEvent(game.commonEvents, DemoDebugLogEvent());
}
