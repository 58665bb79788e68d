#pragma once
// The demo's content for the test-play tools: names for its variables,
// string variables and system values, which the F9 page shows beside the
// values, and a parallel common event (70) that writes a debug text each
// second, for the debug window (F3 in a test play).
#include "builder/game_writer.h"
#include "data/database.h"

inline constexpr int32_t DEMO_DEBUG_LOG_EVENT = 70;

void AddDemoToolNames(Vizu_Database& systemDb);
CommonEvent DemoDebugLogEvent();
// Puts DemoDebugLogEvent at its number; the numbers skipped get empty events.
void AddDemoDebugLogEvent(GameDescription& game);
