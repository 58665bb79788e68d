#pragma once
// The search of a label jump: which label a jump at a line reaches, and the
// loop marks to push and pop on the way, so that the loop stacks fit the
// label's place. The running command searches with expanded texts; the
// common-event pre-compiler searches once with the texts as stored.
#include <cstdint>
#include <functional>
#include <vector>

#include "data/event_command.h"

struct LabelJump {
  int32_t labelLine = -1;  // -1: no such label
  // In order: -1 pops a loop; a mark m pushes a loop at indent m / 10,
  // endless when m mod 10 is 1.
  std::vector<int32_t> operations;
};

// A label (212) that `isTarget` accepts above the jump at `jumpLine`, else
// the first one after it.
LabelJump FindLabelJump(const std::vector<EventCommand>& list, int32_t jumpLine,
                        const std::function<bool(const EventCommand&)>& isTarget);

// A loop mark's kind in the operations: endless or counted.
inline bool IsEndlessLoopMark(int32_t mark) { return mark % 10 == 1; }
