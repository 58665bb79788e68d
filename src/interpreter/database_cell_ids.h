#pragma once
// Database cells named by a variable-call ID: which database, and the type,
// data and item the ID encodes.
#include <cstdint>

class Vizu_Database;

// An ID is base + type x DATABASE_TYPE_SPAN + data x DATABASE_DATA_SPAN + item.
inline constexpr int32_t DATABASE_TYPE_SPAN = 1000000;
inline constexpr int32_t DATABASE_DATA_SPAN = 100;

struct DatabaseCellId {
  // 0 user, 1 variable, 2 system; -1 no database range.
  int32_t database = -1;
  int32_t type = 0, data = 0, item = 0;
};

// The cell of an ID of 1,000,000,000 or more.
DatabaseCellId DecodeDatabaseCellId(int32_t id);
// The database of a decoded cell: the user or system database, or the
// variable database `variableDb` (null: g_variableDb).
Vizu_Database& DatabaseOfCell(const DatabaseCellId& cell, Vizu_Database* variableDb);
// Grows the cell's type so that its data exists, when it does not.
void GrowToCell(Vizu_Database& database, const DatabaseCellId& cell);
