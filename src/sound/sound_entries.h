#pragma once
// The sound entries of the system database as the manager reads them (type
// kind + 1, one entry per sound id), the sound id limits of the run state,
// and the tests on file names that decide how a file is loaded.
#include <cstdint>
#include <string>
#include <string_view>

namespace sound_entries {

// Items of a sound entry.
inline constexpr int32_t ITEM_FILE = 0;
inline constexpr int32_t ITEM_VOLUME = 1;
inline constexpr int32_t ITEM_TEMPO = 2;
inline constexpr int32_t ITEM_EXTRA = 3;  // loop position (ms), or a MIDI BGM's key shift

// The data count of the kind's type; -1 when the type is missing.
int32_t DataCount(int32_t kind);
// The first spare slot of the kind (ids below it are the game's own).
int32_t IdLimit(int32_t kind);
int32_t Number(int32_t kind, int32_t id, int32_t item);
// A number item with 0 read as 100 (volumes and tempos).
int32_t PercentOr100(int32_t kind, int32_t id, int32_t item);
std::string FileName(int32_t kind, int32_t id);

// ".mid" or ".MID" starting at one of the last five positions.
bool HasMidiEnding(std::string_view name);
// ".mid" or ".MID" anywhere.
bool HasMidiAnywhere(std::string_view name);
// ".png", ".PNG", ".jpg" or ".JPG" anywhere.
bool HasImageName(std::string_view name);

}  // namespace sound_entries
