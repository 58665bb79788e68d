#pragma once
// The demo's title music and the dusk over the town. The title starts its
// music by database number (the meadow tune, BGM entry 0, fading in) and a
// short jingle by file name; a while after "New game" the town's light
// turns to dusk: a parallel common event waits, then moves the screen tone
// to a light violet and marks the dusk fallen so it runs once.
//
// The title's common event calls AppendTitleMusic at its start
// (demo_title.cpp, DemoTitleCommands).
#include <cstdint>

#include "builder/event_script.h"
#include "builder/game_writer.h"
#include "demo_numbers.h"

inline constexpr int32_t DEMO_TITLE_BGM = 0;
inline constexpr int32_t DEMO_TITLE_BGM_FADE = 30;
inline constexpr const char* DEMO_TITLE_JINGLE_FILE = "SE/jingle.wav";
inline constexpr const char* DEMO_DUSK_EVENT_NAME = "Dusk";
// The values of the time of day (DEMO_DAY_VARIABLE): the title shows, the
// day has begun with "New game", the dusk has fallen.
inline constexpr int32_t DEMO_DAY_TITLE = 0, DEMO_DAY_BEGUN = 1, DEMO_DAY_DUSK = 2;
// The dusk begins this many frames into the day (20 seconds) and takes its
// own frames.
inline constexpr int32_t DEMO_DUSK_DELAY = 1200;
inline constexpr int32_t DEMO_DUSK_FRAMES = 120;
// The tone of the dusk in percentages (100 neutral) and as channel offsets:
// a light violet, under which the town still reads well.
inline constexpr int32_t DEMO_DUSK_PERCENT[3] = {85, 75, 95};
inline constexpr int32_t DEMO_DUSK_TONE[3] = {-38, -63, -12};

// The title's music and jingle.
void AppendTitleMusic(EventScript& script);
// The jingle's file and the dusk's common event (number DEMO_DUSK_EVENT).
void AddDemoMusicAndDusk(GameDescription& game);
