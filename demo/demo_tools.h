#pragma once
// The demo's content for the test-play tools: names for its variables
// (every normal variable of DEMO_NUMBERS by its meaning), a string variable
// and a system value, which the F9 page shows beside the values, and a
// parallel common event (DEMO_DEBUG_LOG_EVENT) that writes a debug text each
// second, for the debug window (F3 in a test play).
#include "builder/game_writer.h"
#include "data/database.h"
#include "demo_numbers.h"

void AddDemoToolNames(Vizu_Database& systemDb);
CommonEvent DemoDebugLogEvent();
// Puts DemoDebugLogEvent at its number; the numbers skipped get empty events.
void AddDemoDebugLogEvent(GameDescription& game);
