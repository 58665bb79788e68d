#pragma once
// The start conditions of common events: auto-start events run by the main
// interpreter and parallel events of the current map.
#include <cstdint>
#include <memory>

#include "data/interpreter_box.h"

// One parallel common event of the current map: the event's number and the
// interpreter that runs it while its condition holds.
struct ParallelCommonEntry {
  int32_t commonEventId = 0;
  InterpreterBox interpreter;
};

// The variable a common event's condition reads: its own self variables
// (1,600,000 to 1,699,999) are taken as those of event `commonEventId`.
int32_t CommonConditionVariable(int32_t variableId, int32_t commonEventId);

// Whether the start condition of common event `commonEventId` holds (the
// variable read through the data host). False for a number outside the list.
bool CommonEventConditionHolds(int32_t commonEventId);

// Gives the entry an interpreter when its event should run (parallel always,
// or parallel while its condition holds), or takes it away at once when it
// should not; an interpreter already there is left as it is.
void StartCommonEventIfTriggered(ParallelCommonEntry& entry);
