#pragma once
// The demo's sounds, made in code: a looping meadow tune with loop tags, a
// brook, a MIDI tune for the house, and the cursor, decide, cancel and door
// effects; with the system-database entries that name them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/database.h"

inline constexpr int DEMO_SOUND_RATE = 22050;
// The meadow tune's loop: from 2 s to its end at 6 s.
inline constexpr int64_t DEMO_MEADOW_LOOP_START = 2 * DEMO_SOUND_RATE;
inline constexpr int64_t DEMO_MEADOW_LOOP_LENGTH = 4 * DEMO_SOUND_RATE;

// By file name below the data folder.
std::map<std::string, std::vector<uint8_t>> DemoSoundFiles();
// Names the files in the entries of the BGM, BGS and SE types (1 to 3) of
// `db`, which must have them (2, 1 and 4 entries): BGM 0 the meadow tune,
// 1 the house tune; BGS 0 the brook; SE 0 cursor, 1 decide, 2 cancel, 3 door.
void AddDemoSoundEntries(Vizu_Database& db);
