#pragma once
// Command layouts of the screen effects, appended to an EventScript: the
// colour tone and the flash (151) and the three transition commands (160
// set, 161 prepare, 162 run).
#include <cstdint>

#include "event_script.h"

// The colour word of the tone command: each channel a percentage 0..200,
// 100 leaving the channel as it is; `flash` makes it a screen flash.
int32_t ScreenToneWord(int32_t redPercent, int32_t greenPercent, int32_t bluePercent, bool flash = false);
// The tone moves to the percentages over `frames` (0: at the next frame).
EventScript& ScreenTone(EventScript& script, int32_t redPercent, int32_t greenPercent, int32_t bluePercent,
                        int32_t frames);
// A flash of the colour (100 = full channel, 200 = doubled) fading over `frames`.
EventScript& ScreenFlash(EventScript& script, int32_t redPercent, int32_t greenPercent, int32_t bluePercent,
                         int32_t frames);
// The transition settings: rule image `index` of the system database's
// transition type (-1 a plain fade), its length, whether the player waits.
EventScript& SetTransition(EventScript& script, int32_t index, int32_t frames, bool waits = false);
// Captures the screen and freezes the display until the transition runs.
EventScript& PrepareTransition(EventScript& script);
// Runs the transition from the captured (or a newly captured) screen.
EventScript& RunTransition(EventScript& script);
