/*
 * Keeps the name index in step with g_commonEvents: both functions clear it first, so no name is
 * left pointing at an index of an older list.
 */
#include "state/common_event_names.h"

#include "data/common_events_file.h"
#include "state/interpreter_seam.h"

std::unordered_map<std::string, int32_t> g_commonEventIdsByName;

void BuildCommonEventNameIndex() {
  g_commonEventIdsByName.clear();
  for (size_t i = 0; i < g_commonEvents.size(); ++i) {
    const std::string& name = g_commonEvents[i].name;
    if (!name.empty()) g_commonEventIdsByName[name] = static_cast<int32_t>(i);
  }
}

void ForgetCommonEventLookups() {
  TheInterpreterSeam().ForgetCommonFiles();
  g_commonEventIdsByName.clear();
}
