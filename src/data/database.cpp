/*
 * Keeps the three game databases as globals and answers cell reads and writes on them. A read
 * first rules out a variable database without types, then checks the type, data and item numbers,
 * and turns the item's id into an index into the entry's number or text cells. Reads report a bad
 * address and raise a shared error flag, while a write to a bad address mostly just returns false.
 * Number writes share the pointer look-up that outside callers can use to hold on to a cell.
 */
#include "data/database.h"

#include <atomic>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/save_cursor.h"
#include "runtime/error_reporter.h"

// All three start as kind Variable, the member's default; LoadDatabases and ResetDatabases set the
// User and System kinds. Until then messages name all of them as the variable database.
Vizu_Database g_userDb;
Vizu_Database g_variableDb;
Vizu_Database g_systemDb;
// Sticky: a later successful read does not clear it. Failed writes leave it alone, except for a
// write to a variable database without types.
int32_t g_dbAccessError = 0;
int32_t g_dbVersion = DB_VERSION_DEFAULT;

// One counter serves all types, so a number is not repeated between two types either. The first
// value is 1, and the atomic increment gives concurrent callers different numbers.
uint64_t DbTypeGeneration::Next() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

namespace {

std::string Location() { return TheDataHost().BuildErrorLocation(); }

bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

std::string DatabaseDisplayName(DbKind kind) {
  switch (kind) {
    case DbKind::User: return GetCatalogText("ユーザDB");
    case DbKind::Variable: return GetCatalogText("可変DB");
    case DbKind::System: return GetCatalogText("システムDB");
  }
  return "Error DB";
}

Vizu_Database& DatabaseOfKind(DbKind kind) {
  switch (kind) {
    case DbKind::User: return g_userDb;
    case DbKind::System: return g_systemDb;
    case DbKind::Variable: break;
  }
  // Also reached by a value outside the enumeration, so the caller gets a usable reference in
  // every case.
  return g_variableDb;
}

// Constructing even a temporary database resets these two globals, so none may be constructed
// between setting them and the reads that depend on them. Copies and moves leave them alone.
Vizu_Database::Vizu_Database() {
  g_saveDbMode = false;
  g_dbVersion = DB_VERSION_DEFAULT;
}

int32_t DbTypeData::NumberItemCount() const {
  int32_t count = 0;
  for (int32_t id : itemIds) count += IsNumberItemId(id) ? 1 : 0;
  return count;
}

int32_t DbTypeData::TextItemCount() const {
  int32_t count = 0;
  for (int32_t id : itemIds) count += IsTextItemId(id) ? 1 : 0;
  return count;
}

// With item ids 2000, 1000, 1001 each entry ends up with two number cells and one text cell.
// Surplus cells are cut, and resizing may move the numbers, so pointers from FindIntCell must be
// fetched again afterwards.
void DbTypeData::FitEntriesToItems() {
  const size_t numbers = static_cast<size_t>(NumberItemCount());
  const size_t texts = static_cast<size_t>(TextItemCount());
  for (DbDataEntry& entry : entries) {
    entry.intValues.resize(numbers, 0);
    entry.stringValues.Resize(texts);
  }
}

int32_t DbTypeDef::DefaultOf(int32_t item) const {
  return InRange(item, itemDefaults.size()) ? itemDefaults[static_cast<size_t>(item)] : 0;
}

const DbDataEntry* Vizu_Database::FindEntry(int32_t type, int32_t data) const {
  if (!InRange(type, types.size())) return nullptr;
  const DbTypeData& typeData = types[static_cast<size_t>(type)];
  if (!InRange(data, typeData.entries.size())) return nullptr;
  return &typeData.entries[static_cast<size_t>(data)];
}

// Can be null for a type whose cells exist, because the definitions are a list of their own;
// callers must test the result.
const DbTypeDef* Vizu_Database::FindTypeDef(int32_t type) const {
  return InRange(type, typeDefs.size()) ? &typeDefs[static_cast<size_t>(type)] : nullptr;
}

DbTypeDef* Vizu_Database::FindTypeDef(int32_t type) {
  return InRange(type, typeDefs.size()) ? &typeDefs[static_cast<size_t>(type)] : nullptr;
}

void Vizu_Database::ReportMissingVariableDb() const {
  ReportError(true, GetCatalogText("【DBアクセスエラー】 対象のセーブデータ内に可変DBが存在しません！"),
              GetCatalogText("※Tips:「セーブデータへの書き込み」機能で無から作成したセーブデータには可変DBが保存されません"),
              Location());
}

// Must run before LookUpCell, which would otherwise report a bad type number instead. It leaves
// g_dbAccessError to the caller.
bool Vizu_Database::ReportsMissingVariableDb() const {
  if (kind != DbKind::Variable || !types.empty()) return false;
  ReportMissingVariableDb();
  return true;
}

// The checks of a cell read, in order: the type, the data (which in the
// variable database, with `silentPastEnd`, is no error), the item. Gives
// nothing after a report; dataMissing when the entry does not exist but the
// read falls back to the item's default.
std::optional<Vizu_Database::CellLookup> Vizu_Database::LookUpCell(int32_t type, int32_t data, int32_t item,
                                                                   bool silentPastEnd) const {
  const std::string name = DatabaseDisplayName(kind);
  if (!InRange(type, types.size())) {
    ReportError(true, FormatCatalogText("【%s】エラー：存在しないタイプ番号 %d を読みに行っています", {name, type}),
                Location(), "");
    g_dbAccessError = 1;
    return std::nullopt;
  }
  const DbTypeData& typeData = types[static_cast<size_t>(type)];
  CellLookup lookup;
  if (!InRange(data, typeData.entries.size())) {
    lookup.dataMissing = true;
    // With 5 entries, reading data 5 of a variable type passes silently; in the user database it
    // is reported and raises the flag. Both still return a lookup with dataMissing set.
    if (!(silentPastEnd && kind == DbKind::Variable)) {
      ReportError(true,
                  FormatCatalogText("【%s】エラー：タイプ %d に存在しないデータ番号 %d を読みに行っています",
                                    {name, type, data}),
                  Location(), "");
      g_dbAccessError = 1;
    }
    // Leaves before the item check, so with dataMissing set the item number may be out of range
    // and callers must check it themselves.
    return lookup;
  }
  if (!InRange(item, typeData.itemIds.size())) {
    ReportError(true, GetCatalogText("エラー：存在しない内容番号を読みに行っています"),
                FormatCatalogText("【%s】タイプ %d データ番号%d 項目%d(Max%d種)",
                                  {name, type, data, item, static_cast<int32_t>(typeData.itemIds.size())}),
                Location());
    g_dbAccessError = 1;
    return std::nullopt;
  }
  // Points into the entries list, so it holds only until the entries are resized or replaced.
  lookup.entry = &typeData.entries[static_cast<size_t>(data)];
  lookup.itemId = typeData.itemIds[static_cast<size_t>(item)];
  return lookup;
}

int32_t Vizu_Database::GetInt(int32_t type, int32_t data, int32_t item) const {
  if (ReportsMissingVariableDb()) {
    g_dbAccessError = 1;
    return 0;
  }
  const std::optional<CellLookup> lookup = LookUpCell(type, data, item, true);
  if (!lookup) return 0;
  if (lookup->dataMissing) {
    // The type exists here but may lack a definition; DefaultOf covers an item number out of
    // range.
    const DbTypeDef* definition = FindTypeDef(type);
    return definition ? definition->DefaultOf(item) : 0;
  }
  // Also ensures the id is at least 1000, so the subtraction below cannot go negative before the
  // cast to size_t.
  if (!IsNumberItemId(lookup->itemId)) return 0;
  // An id beyond the entry's cells (a damaged file) has no cell either.
  const size_t cell = static_cast<size_t>(lookup->itemId - DB_NUMBER_ID_BASE);
  return cell < lookup->entry->intValues.size() ? lookup->entry->intValues[cell] : 0;
}

// `out` is written only when a text cell was actually read; on an error, or for the empty text
// past the end, it keeps its old content.
std::string Vizu_Database::GetString(int32_t type, int32_t data, int32_t item, std::string* out) const {
  if (ReportsMissingVariableDb()) {
    g_dbAccessError = 1;
    return DB_ERROR_TEXT;
  }
  const std::optional<CellLookup> lookup = LookUpCell(type, data, item, true);
  if (!lookup) return DB_ERROR_TEXT;
  if (lookup->dataMissing) {
    // Past the end of a variable-database type a text item reads empty.
    const bool textItem = kind == DbKind::Variable && InRange(item, types[static_cast<size_t>(type)].itemIds.size()) &&
                          IsTextItemId(types[static_cast<size_t>(type)].itemIds[static_cast<size_t>(item)]);
    return textItem ? std::string() : std::string(DB_ERROR_TEXT);
  }
  if (!IsTextItemId(lookup->itemId)) return DB_ERROR_TEXT;
  const size_t cell = static_cast<size_t>(lookup->itemId - DB_TEXT_ID_BASE);
  if (cell >= lookup->entry->stringValues.size()) return DB_ERROR_TEXT;
  std::string text(lookup->entry->stringValues[cell]);
  if (out) *out = text;
  return text;
}

namespace {

// The index of the cell of `id` among `cellCount` cells (ids from `base`),
// or nothing when there is none.
std::optional<size_t> CellIndexOf(size_t cellCount, int32_t id, int32_t base) {
  // Widened to 64 bits so that a very low id cannot overflow the subtraction. Id 2003 with base
  // 2000 gives index 3, which needs at least 4 cells.
  const int64_t index = static_cast<int64_t>(id) - base;
  if (index < 0 || static_cast<size_t>(index) >= cellCount) return std::nullopt;
  return static_cast<size_t>(index);
}

}  // namespace

bool Vizu_Database::SetInt(int32_t type, int32_t data, int32_t item, int32_t value) {
  if (ReportsMissingVariableDb()) {
    g_dbAccessError = 1;
    return true;
  }
  int32_t* cell = FindIntCell(type, data, item);
  if (!cell) return false;
  *cell = value;
  return true;
}

bool Vizu_Database::SetString(int32_t type, int32_t data, int32_t item, const std::string& text) {
  if (ReportsMissingVariableDb()) {
    g_dbAccessError = 1;
    return true;
  }
  // Proves both the type and the data number, so the indexing below needs no further check.
  if (!FindEntry(type, data)) return false;
  DbTypeData& typeData = types[static_cast<size_t>(type)];
  if (!InRange(item, typeData.itemIds.size())) return false;
  const int32_t id = typeData.itemIds[static_cast<size_t>(item)];
  if (!IsTextItemId(id)) return false;
  DbTextCells& cells = typeData.entries[static_cast<size_t>(data)].stringValues;
  const std::optional<size_t> cell = CellIndexOf(cells.size(), id, DB_TEXT_ID_BASE);
  if (!cell) return false;
  cells.Set(*cell, text);
  return true;
}

// The -1 tells a missing type from one without entries; GetItemCount gives 0 in both cases.
int32_t Vizu_Database::GetDataCount(int32_t type) const {
  return InRange(type, types.size()) ? static_cast<int32_t>(types[static_cast<size_t>(type)].entries.size()) : -1;
}

int32_t Vizu_Database::GetItemCount(int32_t type) const {
  return InRange(type, types.size()) ? static_cast<int32_t>(types[static_cast<size_t>(type)].itemIds.size()) : 0;
}

// Silent on failure, unlike GetInt: no report and no error flag, just null, also for a text item.
int32_t* Vizu_Database::FindIntCell(int32_t type, int32_t data, int32_t item) {
  if (!FindEntry(type, data)) return nullptr;
  DbTypeData& typeData = types[static_cast<size_t>(type)];
  if (!InRange(item, typeData.itemIds.size())) return nullptr;
  const int32_t id = typeData.itemIds[static_cast<size_t>(item)];
  if (!IsNumberItemId(id)) return nullptr;
  std::vector<int32_t>& cells = typeData.entries[static_cast<size_t>(data)].intValues;
  const std::optional<size_t> cell = CellIndexOf(cells.size(), id, DB_NUMBER_ID_BASE);
  return cell ? &cells[*cell] : nullptr;
}
