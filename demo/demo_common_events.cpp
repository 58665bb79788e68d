/*
 * Keeps a common event's number equal to its index in the list, overwriting whatever stood there.
 */
#include "demo_common_events.h"

#include <cstddef>
#include <utility>

#include "builder/event_script.h"

void PutCommonEvent(std::vector<CommonEvent>& events, CommonEvent event) {
  const size_t at = static_cast<size_t>(event.number);
  // Number 7 in a list of 5 appends empties 5, 6 and 7.
  while (events.size() <= at) {
    CommonEvent empty;
    empty.number = static_cast<int32_t>(events.size());
    empty.commands = EventScript().Build();
    events.push_back(std::move(empty));
  }
  events[at] = std::move(event);
}
