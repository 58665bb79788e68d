/*
 * Splits a variable-call ID into database, type, data and item, picks the database object it
 * means, and enlarges that database's type when the data number lies past its end.
 */
#include "interpreter/database_cell_ids.h"

#include "data/database.h"
#include "interpreter/variable_ids.h"

DatabaseCellId DecodeDatabaseCellId(int32_t id) {
  DatabaseCellId cell;
  switch (KindOfVariableId(id)) {
    case VAR_ID_USER_DB: cell.database = 0; break;
    case VAR_ID_VARIABLE_DB: cell.database = 1; break;
    case VAR_ID_SYSTEM_DB: cell.database = 2; break;
    default: return cell;
  }
  // The remainder drops the range's base: an ID ending in 03001207 gives type 3, data 12, item 7.
  cell.type = (id % 100000000) / DATABASE_TYPE_SPAN;
  cell.data = (id % DATABASE_TYPE_SPAN) / DATABASE_DATA_SPAN;
  cell.item = id % DATABASE_DATA_SPAN;
  return cell;
}

Vizu_Database& DatabaseOfCell(const DatabaseCellId& cell, Vizu_Database* variableDb) {
  if (cell.database == 0) return g_userDb;
  if (cell.database == 2) return g_systemDb;
  return variableDb ? *variableDb : g_variableDb;
}

// Data numbers start at 0, so data 7 needs a count of 8.
void GrowToCell(Vizu_Database& database, const DatabaseCellId& cell) {
  if (cell.data >= database.GetDataCount(cell.type)) database.SetDataCount(cell.type, cell.data + 1);
}
