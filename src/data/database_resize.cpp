// The operations that change the number of entries or items of a type.
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/database.h"
#include "runtime/error_reporter.h"

namespace {

std::string Location() { return TheDataHost().BuildErrorLocation(); }

// The sign is tested before the cast, because a negative index turned into size_t would become a
// huge number.
bool InRange(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Gives the number items of entries [from, to) of `type` their defaults. As
// the editor does, only item indexes below the count of items with cells are
// looked at.
void SetNumberDefaults(Vizu_Database& db, int32_t type, int32_t from, int32_t to) {
  const DbTypeData& typeData = db.types[static_cast<size_t>(type)];
  const DbTypeDef* definition = db.FindTypeDef(type);
  // An item without a cell lowers this limit but still takes up an index. With number, no cell,
  // number there are two cells, so items 0 and 1 are looked at and item 2 keeps its 0. The cap
  // keeps the index inside itemIds.
  const int32_t itemsWithCells =
      std::min<int32_t>(typeData.NumberItemCount() + typeData.TextItemCount(), static_cast<int32_t>(typeData.itemIds.size()));
  for (int32_t data = from; data < to; ++data)
    for (int32_t item = 0; item < itemsWithCells; ++item)
      if (IsNumberItemId(typeData.itemIds[static_cast<size_t>(item)]))
        if (int32_t* cell = db.FindIntCell(type, data, item)) *cell = definition ? definition->DefaultOf(item) : 0;
}

// An entry with the type's cells, number cells 0 and text cells empty.
DbDataEntry BlankEntry(const DbTypeData& typeData) {
  DbDataEntry entry;
  // InsertVariableDbData inserts copies of this entry without fitting them afterwards, so the cell
  // counts must already match the type's.
  entry.intValues.assign(static_cast<size_t>(typeData.NumberItemCount()), 0);
  entry.stringValues.AssignEmpty(static_cast<size_t>(typeData.TextItemCount()));
  return entry;
}

}  // namespace

void Vizu_Database::SetDataCount(int32_t type, int32_t count) {
  if (!InRange(type, types.size())) {
    ReportError(true, FormatCatalogText("このDBにタイプ%dは存在しません、対象DBを間違えていないかご確認下さい", {type}),
                Location(), "");
    return;
  }
  // A negative count empties the type instead of being refused.
  count = std::max(count, 0);
  DbTypeData& typeData = types[static_cast<size_t>(type)];
  // Taken before the resize, since both the names and the defaults below depend on how many
  // entries were there.
  const int32_t old = static_cast<int32_t>(typeData.entries.size());
  typeData.entries.resize(static_cast<size_t>(count));
  // Growing adds one empty name per new entry; cutting cuts the names to the count.
  if (DbTypeDef* definition = FindTypeDef(type)) {
    std::vector<std::string>& names = definition->dataNames;
    // The names need not match the entries in number. With 5 entries and 3 names, growing to 7
    // entries gives 5 names, while a count of 4 gives exactly 4 names.
    names.resize(count > old ? names.size() + static_cast<size_t>(count - old) : static_cast<size_t>(count));
  }
  // Entries added by the resize are default-built. They must get their cells before
  // SetNumberDefaults runs, because it passes over a cell that FindIntCell does not find.
  typeData.FitEntriesToItems();
  typeData.generation.Advance();
  // Starts at the old count, so entries that were already there keep their values.
  if (count > old) SetNumberDefaults(*this, type, old, count);
}

void Vizu_Database::ApplyItemLayout(int32_t type, const std::vector<int32_t>& kinds, int32_t count,
                                    const std::vector<int32_t>& defaults) {
  // Unlike SetDataCount, a bad type or a negative count is ignored here without a report.
  if (!InRange(type, types.size()) || count < 0) return;
  count = std::min(count, DB_MAX_ITEMS);
  DbTypeData& typeData = types[static_cast<size_t>(type)];
  // Items from this index on are the added ones, for which the entries still lack cells.
  const size_t oldCount = typeData.itemIds.size();
  const size_t newCount = static_cast<size_t>(count);
  typeData.itemIds.resize(newCount, 0);
  if (DbTypeDef* definition = FindTypeDef(type)) {
    definition->itemNames.resize(newCount);
    // The flags only grow. When items are cut, the flags past the new count stay.
    definition->itemFlags.resize(std::max(definition->itemFlags.size(), newCount));
    definition->itemTexts.resize(newCount);
    definition->itemTextLists.resize(newCount);
    definition->itemNumberLists.resize(newCount);
    // Added items get a stored default of 0. `defaults` is used further down for the cells of
    // existing entries and is not stored in the definition here.
    definition->itemDefaults.resize(newCount, 0);
  }
  // Numbers and texts are counted apart and every listed item is renumbered, old ones too. Kinds
  // number, text, number give DB_NUMBER_ID_BASE, DB_TEXT_ID_BASE, DB_NUMBER_ID_BASE + 1. An item
  // of another kind, or one beyond `kinds`, keeps its id and uses up no number.
  int32_t numberId = DB_NUMBER_ID_BASE;
  int32_t textId = DB_TEXT_ID_BASE;
  for (size_t item = 0; item < newCount && item < kinds.size(); ++item) {
    if (kinds[item] == DB_KIND_NUMBER) typeData.itemIds[item] = numberId++;
    if (kinds[item] == DB_KIND_TEXT) typeData.itemIds[item] = textId++;
  }
  // Cells are added at the end of each entry in item order, the same order in which the ids were
  // handed out. When the layout shrinks, the inner loop does nothing and the fitting below has to
  // deal with the surplus.
  for (DbDataEntry& entry : typeData.entries)
    for (size_t item = oldCount; item < newCount; ++item) {
      const int32_t kind = ItemKindOfId(typeData.itemIds[item]);
      if (kind == DB_KIND_NUMBER) entry.intValues.push_back(item < defaults.size() ? defaults[item] : 0);
      if (kind == DB_KIND_TEXT) entry.stringValues.Append("");
    }
  // Items whose kind the layout changed would leave the cells out of step.
  typeData.FitEntriesToItems();
  // Adding cells can move an entry's number storage, so pointers prepared earlier must count as
  // stale.
  typeData.generation.Advance();
}

bool InsertVariableDbData(int32_t type, int32_t position, int32_t count) {
  Vizu_Database& db = g_variableDb;
  if (type < 0 || position < 0 || count < 0) return false;
  if (!InRange(type, db.types.size())) return false;
  // 64 bits wide, so that the sum below cannot overflow when position and count are both near the
  // 32-bit limit.
  const int64_t entryCount = db.GetDataCount(type);
  // Tested before anything is changed. With 10 entries, position 15 and count 3, the result would
  // be 18 entries, and that is the number compared.
  if (std::max<int64_t>(entryCount, position) + count > VARIABLE_DB_MAX_ENTRIES) return false;
  // A position past the end first fills the gap with default entries: with 10 entries and position
  // 15, entries 10 to 14 are added. This happens even when count is 0.
  if (position >= entryCount) db.SetDataCount(type, position);
  DbTypeData& typeData = db.types[static_cast<size_t>(type)];
  typeData.entries.insert(typeData.entries.begin() + position, static_cast<size_t>(count), BlankEntry(typeData));
  typeData.generation.Advance();
  // Blank number cells hold 0, so the defaults are set once the new entries are in place and can
  // be found by index.
  SetNumberDefaults(db, type, position, position + count);
  return true;
}

void ResetVariableDbData(int32_t type, int32_t data) {
  Vizu_Database& db = g_variableDb;
  if (!InRange(type, db.types.size())) {
    ReportError(true, FormatCatalogText("DB初期化:初期化しようとしたタイプ番号%dがありません", {type}), Location(), "");
  } else if (InRange(data, db.types[static_cast<size_t>(type)].entries.size())) {
    DbDataEntry& entry = db.types[static_cast<size_t>(type)].entries[static_cast<size_t>(data)];
    // The number cells are overwritten in place, so their count and addresses stay as they are and
    // no new generation is taken here.
    std::fill(entry.intValues.begin(), entry.intValues.end(), 0);
    entry.stringValues.ClearTexts();
    const DbTypeData& typeData = db.types[static_cast<size_t>(type)];
    const DbTypeDef* definition = db.FindTypeDef(type);
    // The same limit as in SetNumberDefaults. Number items without a stored default keep the 0
    // just written.
    const size_t cells = entry.intValues.size() + entry.stringValues.size();
    for (size_t item = 0; item < cells && item < typeData.itemIds.size(); ++item)
      if (IsNumberItemId(typeData.itemIds[item]) && definition && item < definition->itemDefaults.size())
        db.SetInt(type, data, static_cast<int32_t>(item), definition->itemDefaults[item]);
  }
  if (data < 0)
    ReportError(true, FormatCatalogText("DB初期化:初期化しようとしたデータ番号 %d はマイナスです", {data}), Location(), "");
}
