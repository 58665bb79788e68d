/*
 * Decides whether a common event should run and keeps a parallel entry's interpreter in step with
 * that. The condition's variable number is mapped first, its value is then fetched from the data
 * host and compared.
 */
#include "data/common_event_start.h"

#include "data/common_events_file.h"
#include "data/condition_compare.h"

namespace {

const CommonEvent* FindCommonEvent(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(g_commonEvents.size())) return nullptr;
  return &g_commonEvents[static_cast<size_t>(id)];
}

}  // namespace

int32_t CommonConditionVariable(int32_t variableId, int32_t commonEventId) {
  // Only the last two digits survive, so the event part of the number is ignored: 1,600,005 for
  // event 12 gives 15,001,205.
  if (variableId >= 1'600'000 && variableId <= 1'699'999)
    return 15'000'000 + commonEventId * 100 + variableId % 100;
  return variableId;
}

bool CommonEventConditionHolds(int32_t commonEventId) {
  const CommonEvent* event = FindCommonEvent(commonEventId);
  if (!event) return false;
  const int32_t value =
      TheDataHost().GetNumber(CommonConditionVariable(event->conditionVariable, commonEventId));
  return CompareByOperator(event->conditionOperator(), value, event->compareValue);
}

void StartCommonEventIfTriggered(ParallelCommonEntry& entry) {
  const CommonEvent* event = FindCommonEvent(entry.commonEventId);
  // A number outside the list counts as a called event, so a stale entry loses its interpreter
  // below.
  const int32_t kind = event ? event->startKind() : COMMON_START_CALLED;
  const bool shouldRun = kind == COMMON_START_PARALLEL ||
                         (kind == COMMON_START_PARALLEL_IF && CommonEventConditionHolds(entry.commonEventId));
  if (!shouldRun) {
    entry.interpreter.reset();
    return;
  }
  if (!entry.interpreter) entry.interpreter = TheDataHost().CreateParallelRun(entry.commonEventId);
}
