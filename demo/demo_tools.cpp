/*
 * Writes display names into the system database and builds a parallel event that logs the clock
 * and gold. Naming needs the database's types to be in place first, because a type outside
 * typeDefs is skipped silently. The event's text holds only variable numbers inside \v[] codes,
 * not their values.
 */
#include "demo_tools.h"

#include <string>
#include <utility>

#include "demo_common_events.h"
#include "builder/event_script.h"
#include "demo_variables.h"

namespace {

constexpr int32_t TYPE_STRING_NAMES = 4, TYPE_SYSTEM_STRING_NAMES = 5, TYPE_SYSTEM_VALUE_NAMES = 6;
constexpr int32_t TYPE_NORMAL_VARIABLES = 14;

// Grows the list only when needed: index 5 in a list of 3 makes it 6 long, with empty names
// between. `data` must not be negative.
void Name(Vizu_Database& db, int32_t type, int32_t data, std::string name) {
  if (type < 0 || static_cast<size_t>(type) >= db.typeDefs.size()) return;
  std::vector<std::string>& names = db.typeDefs[static_cast<size_t>(type)].dataNames;
  if (names.size() <= static_cast<size_t>(data)) names.resize(static_cast<size_t>(data) + 1);
  names[static_cast<size_t>(data)] = std::move(name);
}

}  // namespace

void AddDemoToolNames(Vizu_Database& systemDb) {
  // A run of variables is named by its meaning and the slot of each.
  for (const DemoNumber& number : DEMO_NUMBERS) {
    if (number.kind != DemoNumberKind::NormalVariable) continue;
    for (int32_t k = 0; k < number.count; ++k) {
      // Slots count from 1: a run of 3 starting at 10 puts suffix 1 on variable 10 and 3 on
      // variable 12.
      const std::string slot = number.count > 1 ? " " + std::to_string(k + 1) : "";
      Name(systemDb, TYPE_NORMAL_VARIABLES, number.first + k, number.meaning + slot);
    }
  }
  Name(systemDb, TYPE_STRING_NAMES, 0, "Note");
  Name(systemDb, TYPE_SYSTEM_STRING_NAMES, 0, "First system string");
  Name(systemDb, TYPE_SYSTEM_VALUE_NAMES, 0, "First system value");
}

CommonEvent DemoDebugLogEvent() {
  CommonEvent log;
  log.number = DEMO_DEBUG_LOG_EVENT;
  log.name = "Debug log";
  log.trigger = COMMON_START_PARALLEL;
  // The wait paces the loop; without it the text would be written again with no pause.
  log.commands = EventScript()
                     .Loop()
                     .DebugText("Clock: \\v[" + std::to_string(DEMO_CLOCK_SECONDS_VARIABLE) + "] s, gold \\v[" +
                                std::to_string(DEMO_GOLD_VARIABLE) + "]")
                     .Wait(DEMO_FRAMES_PER_SECOND)
                     .LoopEnd()
                     .Build();
  return log;
}

void AddDemoDebugLogEvent(GameDescription& game) {
  PutCommonEvent(game.commonEvents, DemoDebugLogEvent());
}
