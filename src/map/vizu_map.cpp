#include "map/vizu_map.h"

#include <utility>

#include "data/common_events_file.h"
#include "state/run_state.h"

Vizu_Map g_map;
int32_t g_keepEventAppearance = 0;

namespace {

bool RunsInParallel(const CommonEvent& event) {
  return event.startKind() == COMMON_START_PARALLEL || event.startKind() == COMMON_START_PARALLEL_IF;
}

}  // namespace

void Vizu_Map::Setup(int32_t number) {
  mapNumber = number;
  refreshRequest = 1;
  if (parallelEntries.empty()) {
    for (const CommonEvent& event : g_commonEvents) {
      if (!RunsInParallel(event)) continue;
      ParallelCommonEntry entry;
      entry.commonEventId = event.number;
      parallelEntries.push_back(std::move(entry));
    }
  }
  for (ParallelCommonEntry& entry : parallelEntries) StartCommonEventIfTriggered(entry);
}

void Vizu_Map::ReloadLayers(int32_t number) { mapNumber = number; }

void Vizu_Map::Update() {
  g_runState.commandCounter = 0;
  if (refreshRequest) RefreshEvents();
}

void Vizu_Map::RefreshEvents() {
  refreshRequest = 0;
  for (ParallelCommonEntry& entry : parallelEntries) StartCommonEventIfTriggered(entry);
}

void Vizu_Map::PlayMapAudio() {}

void ResetMap() {
  Vizu_Map fresh;
  g_map = std::move(fresh);
}
