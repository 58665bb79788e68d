#pragma once
// The list of common events: "BasicData/CommonEvent.dat" read at every
// restart, and ".common" files appended at run time.
#include <cstdint>
#include <string>
#include <vector>

#include "data/common_event.h"

// The version bytes "BasicData/CommonEvent.dat" may carry, and its end bytes.
inline constexpr uint8_t COMMON_FILE_VERSION_A = 0x8F;
inline constexpr uint8_t COMMON_FILE_VERSION_B = 0x90;
inline constexpr uint8_t COMMON_FILE_VERSION_C = 0xC9;
inline constexpr uint8_t COMMON_FILE_END_A = 0x8F;
inline constexpr uint8_t COMMON_FILE_END_B = 0x90;
// The magic numbers of ".common" files: texts in the game's code page, or UTF-8.
inline constexpr int32_t COMMON_IMPORT_MAGIC_ANSI = 0x030C386C;
inline constexpr int32_t COMMON_IMPORT_MAGIC_UTF8 = 0x030C386D;
inline constexpr const char* COMMON_EVENTS_FILE_NAME = "BasicData/CommonEvent.dat";

// The common events by number; starts with one default event.
extern std::vector<CommonEvent> g_commonEvents;

// A fresh list with one default event.
void InitCommonEventVector();
// Resizes g_commonEvents to `count` (new entries default) and numbers every
// entry by its index.
void ResizeCommonEventVector(int32_t count);

// Reads g_dataFolder + `fileName` into g_commonEvents. 1 when every record
// and the end byte were read, 0 otherwise (a missing file and a damaged
// record with their message boxes; a wrong version or end byte silently).
int32_t LoadCommonEvents(const std::string& fileName = COMMON_EVENTS_FILE_NAME);
// The same for the file at `path`.
int32_t LoadCommonEventsFile(const std::string& path);

// Reads the ".common" file at `path` into g_commonEvents from `start` on
// (the list grows as needed; the caller passes its length to append). The
// number of events read, or -1 when the file cannot be opened or its magic
// is wrong. A record that fails to read ends the import; the events before
// it stay.
int32_t ImportCommonEvents(const std::string& path, int32_t start);
