// The prepared form of the database command (250), which the fast
// database codes and the command itself run: the type and item fixed, the
// data number and the variable bound by the pre-compiler. Cells are found
// by their numbers every time, so a type that grew, shrank or was replaced
// since the form was prepared is never read through a stale pointer; the
// arithmetic is the general command's, except that a remainder by 0 gives 1
// here (0 there).
#include "catalogue/catalog_format.h"
#include "data/database.h"
#include "interpreter/bound_cells.h"
#include "interpreter/database_fast_layout.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"

namespace {

constexpr int32_t MAX_DB_ENTRIES = 10000;

// The number cell `index` of entry `data` of `type`, or null.
int32_t* EntryCell(Vizu_Database& database, int32_t type, int32_t data, int32_t index) {
  if (type < 0 || type >= static_cast<int32_t>(database.types.size())) return nullptr;
  std::vector<DbDataEntry>& entries = database.types[static_cast<size_t>(type)].entries;
  if (data < 0 || data >= static_cast<int32_t>(entries.size())) return nullptr;
  std::vector<int32_t>& cells = entries[static_cast<size_t>(data)].intValues;
  if (index < 0 || index >= static_cast<int32_t>(cells.size())) return nullptr;
  return &cells[static_cast<size_t>(index)];
}

}  // namespace

void Vizu_Interpreter::RunFastDatabase(const EventCommand& command) {
  if (command.jumpSlots.size() < static_cast<size_t>(FAST_DB_SLOTS) ||
      command.cells.size() < static_cast<size_t>(FAST_DB_CELLS) || command.arguments.size() < 2)
    return;
  Vizu_Database& database = BoundDatabase(command.cells[FAST_DB_DATABASE]);
  const int32_t type = command.arguments[1];
  const int32_t index = command.jumpSlots[FAST_DB_CELL_INDEX];
  const int32_t assign = command.jumpSlots[FAST_DB_ASSIGN];
  const bool inRange = command.jumpSlots[FAST_DB_IN_RANGE] != 0;
  const int32_t data = ReadBound(command.cells[FAST_DB_DATA], *this);
  if (data < 0) {
    ReportError(true, FormatCatalogText("DB操作：データ番号がマイナスです！ => データ %d", {data}), BuildErrorLocation(), "");
    return;
  }
  const BoundCell& variable = command.cells[FAST_DB_VARIABLE];
  if (command.jumpSlots[FAST_DB_DIRECTION] == 0) {
    // A type holds at most 10,000 entries: a data number beyond never grows it.
    if (data >= MAX_DB_ENTRIES) return;
    if (!inRange && database.GetDataCount(type) >= 0 && database.GetDataCount(type) <= data)
      database.SetDataCount(type, data + 1);
    int32_t* cell = EntryCell(database, type, data, index);
    if (!cell) return;
    const int32_t value = ReadBound(variable, *this);
    if (const std::optional<int32_t> result = AssignFastDatabase(assign, *cell, value)) *cell = *result;
    return;
  }
  int32_t* source = EntryCell(database, type, data, index);
  const bool fromCell = inRange || database.GetDataCount(type) > data;
  const int32_t value = fromCell ? (source ? *source : 0) : ReadBoundSlow(command.cells[FAST_DB_DEFAULT], *this);
  if (fromCell && !source) return;
  const int32_t current = ReadBound(variable, *this);
  if (const std::optional<int32_t> result = AssignFastDatabase(assign, current, value)) WriteBound(variable, *result, *this);
}
