#pragma once
// What the three database commands (250, 251, 252) share: the flags word,
// the look-up of type, data and item names, the cell address of a
// (type, data, item) in 64 bits, and the negative-number reports.
#include <cstdint>
#include <optional>

#include "data/database.h"
#include "data/database_numbering.h"
#include "data/event_command.h"

namespace database_command {

inline constexpr int32_t FLAG_TYPE_BY_NAME = 1 << 16;
inline constexpr int32_t FLAG_DATA_BY_NAME = 1 << 17;
inline constexpr int32_t FLAG_ITEM_BY_NAME = 1 << 18;
inline constexpr int32_t FLAG_NAME_BITS = 0xF0000;
inline constexpr int32_t NAME_TEXT_COUNT = 4;
inline constexpr int32_t HIGHEST_DB_NUMBER = 2;

inline int32_t ModeOf(int32_t flags) { return flags & 0xF; }
inline int32_t AssignKindOf(int32_t flags) { return (flags >> 4) & 0xF; }
inline int32_t DatabaseNumberOf(int32_t flags) { return (flags >> 8) & 0xF; }
inline int32_t OperationOf(int32_t flags) { return (flags >> 12) & 0xF; }

// The database of a database number (0 variable, 1 system, 2 user).
Vizu_Database& DatabaseOfNumber(int32_t number);

// Replaces the numbers by the names of texts 1 to 3 where the flags ask for
// it (`item` null: no item name). False after report 2, 3 or 4.
bool ResolveNames(const EventCommand& command, int32_t flags, DbMapIndex map, int32_t& type, int32_t& data,
                  int32_t* item);

// The variable address of cell (type, data, item) of database `map`; nothing
// (after a report) when a number is beyond what an address can hold (type
// 99, data 9,999, item 99), so a cell never aliases another.
std::optional<int32_t> CellAddress(DbMapIndex map, int32_t type, int32_t data, int32_t item);

// Report 1: a negative data number.
void ReportNegativeData(int32_t data);
// Reports 7 and 8: a negative type or item, with the location only.
void ReportNegativeType();
void ReportNegativeItem();

}  // namespace database_command
