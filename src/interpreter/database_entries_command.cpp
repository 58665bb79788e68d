// The database entries command (252) on the variable database: entries
// inserted, removed or copied, the data-name map moving with them.
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/database_links.h"
#include "interpreter/command_operands.h"
#include "interpreter/database_command.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"

namespace {

using namespace database_command;

// Edits the entry list of one variable-database type: adds, erases or overwrites entries, and
// shifts the data-name map where entry numbers change. The command decodes its operands, refuses
// other databases, resolves names and takes the entry count once, then hands these to one of three
// helpers. Negative type and data numbers are reported but still passed on, so a helper must not
// index with them unchecked.
constexpr int32_t ENTRIES_INSERT = 0, ENTRIES_REMOVE = 1, ENTRIES_COPY = 2;

void Insert(int32_t type, int32_t data, int32_t count, int32_t entries) {
  if (count <= 0 || entries < 0) return;
  // Cuts the count to the room left: at the limit of 10,000, a type with 9,998 entries asked for 5
  // more gets 2.
  count = std::min(count, VARIABLE_DB_MAX_ENTRIES - entries);
  // The map shifts only once the insertion succeeded; otherwise names would move away from entries
  // that stayed.
  if (InsertVariableDbData(type, data, count)) ShiftDataNameIndices(DbMapIndex::Variable, type, data, count);
}

void Remove(int32_t type, int32_t data, int32_t count, int32_t entries) {
  if (count <= 0) return;
  // Cuts the run at the last entry: with 10 entries, data 8 and count 5 leave 2. A start beyond
  // the end gives -1, which the next test refuses.
  if (int64_t{count} >= int64_t{entries} - data) count = static_cast<int32_t>(std::max<int64_t>(int64_t{entries} - data, -1));
  if (type < 0 || data < 0 || count < 0 || entries < 0 || entries <= data) return;
  DbTypeData& typeData = g_variableDb.types[static_cast<size_t>(type)];
  const auto first = typeData.entries.begin() + data;
  typeData.entries.erase(first, first + count);
  typeData.generation.Advance();
  ShiftDataNameIndices(DbMapIndex::Variable, type, data, -count);
}

void Copy(int32_t type, int32_t data, int32_t source, int32_t entries) {
  source = std::max(source, 0);
  if (type < 0 || entries < 0 || data < 0 || data >= VARIABLE_DB_MAX_ENTRIES || source >= entries) {
    ReportError(true, FormatCatalogText("DB操作：データをコピーできません　タイプ%d データ%d コピー元%d", {type, data, source}),
                BuildErrorLocation(), "");
    return;
  }
  // The source was checked against the old count, so growth cannot invalidate it: with 5 entries,
  // copying 2 to 7 grows the type to 8.
  if (data >= entries) g_variableDb.SetDataCount(type, data + 1);
  DbTypeData& typeData = g_variableDb.types[static_cast<size_t>(type)];
  if (data != source) typeData.entries[static_cast<size_t>(data)] = typeData.entries[static_cast<size_t>(source)];
  typeData.generation.Advance();
}

}  // namespace

uint8_t Vizu_Interpreter::CommandDatabaseInsert() {
  const EventCommand* found = currentCommand();
  if (!found) return 1;
  const EventCommand& command = *found;
  const int32_t flags = ArgumentOr0(command, 4);
  int32_t type = GetValue(ArgumentOr0(command, 1));
  int32_t data = GetValue(ArgumentOr0(command, 2));
  if (DatabaseNumberOf(flags) != 0) {
    ReportError(true, GetCatalogText("DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません"),
                BuildErrorLocation(), "");
    return 1;
  }
  if (!ResolveNames(command, flags & (FLAG_TYPE_BY_NAME | FLAG_DATA_BY_NAME), DbMapIndex::Variable, type, data,
                    nullptr))
    return 1;
  // The negative numbers are reported here and refused by each operation.
  if (type < 0) ReportNegativeType();
  if (data < 0) ReportNegativeData(data);
  // A count for insert and remove, the source entry number for copy.
  const int32_t value = GetValue(ArgumentOr0(command, 5));
  const int32_t entries = g_variableDb.GetDataCount(type);
  switch (OperationOf(flags)) {
    case ENTRIES_INSERT: Insert(type, data, value, entries); break;
    case ENTRIES_REMOVE: Remove(type, data, value, entries); break;
    case ENTRIES_COPY: Copy(type, data, value, entries); break;
    default: break;
  }
  return 1;
}
