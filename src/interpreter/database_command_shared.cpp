// The parts the database commands share (see database_command.h).
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/database_links.h"
#include "interpreter/command_operands.h"
#include "interpreter/database_command.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"

namespace database_command {
namespace {

// Each limit is the largest number that fits its decimal field. Data 10,000 would add 10,000 x 100
// = 1,000,000, which is the next type's first cell.
constexpr int64_t HIGHEST_TYPE = 99, HIGHEST_DATA = 9'999, HIGHEST_ITEM = 99;

DbAddressBase AddressBaseOf(DbMapIndex map) {
  switch (map) {
    case DbMapIndex::User: return DbAddressBase::User;
    case DbMapIndex::System: return DbAddressBase::System;
    case DbMapIndex::Variable: break;
  }
  return DbAddressBase::Variable;
}

// Gives null for a type without a map, which Look treats as a name not found, so a bad type number
// ends in a report instead of an index out of range.
const DbNameMap* MapOfType(const std::vector<DbNameMap>& maps, int32_t type) {
  return type >= 0 && type < static_cast<int32_t>(maps.size()) ? &maps[static_cast<size_t>(type)] : nullptr;
}

std::optional<int32_t> Look(const DbNameMap* map, const std::string& name) {
  if (!map) return std::nullopt;
  const auto found = map->find(name);
  if (found == map->end()) return std::nullopt;
  return found->second;
}

}  // namespace

// Out-of-range numbers are clamped, not refused: 7 gives the user database and -1 the variable
// one.
Vizu_Database& DatabaseOfNumber(int32_t number) {
  return DatabaseOfKind(KindOf(static_cast<DbMapIndex>(std::clamp(number, 0, HIGHEST_DB_NUMBER))));
}

// The type comes first because the data and item maps are chosen by the type just resolved. A
// later failure leaves the numbers already replaced as they are, so the caller must stop on false.
bool ResolveNames(const EventCommand& command, int32_t flags, DbMapIndex map, int32_t& type, int32_t& data,
                  int32_t* item) {
  // With fewer than four texts the name flags are ignored and the numbers stand, which counts as
  // success; this also keeps the indexes 1 to 3 below in range.
  if ((flags & FLAG_NAME_BITS) == 0 || command.strings.size() < static_cast<size_t>(NAME_TEXT_COUNT)) return true;
  const size_t index = static_cast<size_t>(map);
  if (flags & FLAG_TYPE_BY_NAME) {
    const std::optional<int32_t> found = Look(&g_dbTypeNameMaps[index], command.strings[1]);
    if (!found) {
      ReportError(true, GetCatalogText("【DB操作】 以下のタイプ名は存在しません"), command.strings[1],
                  BuildErrorLocation());
      return false;
    }
    type = *found;
  }
  if (flags & FLAG_DATA_BY_NAME) {
    const std::optional<int32_t> found = Look(MapOfType(g_dbDataNameMaps[index], type), command.strings[2]);
    if (!found) {
      ReportError(true, FormatCatalogText("【DB操作】 タイプ%d  には以下のデータ名は存在しません", {type}),
                  command.strings[2], BuildErrorLocation());
      return false;
    }
    data = *found;
  }
  if (item && (flags & FLAG_ITEM_BY_NAME)) {
    const std::optional<int32_t> found = Look(MapOfType(g_dbItemNameMaps[index], type), command.strings[3]);
    if (!found) {
      ReportError(true, FormatCatalogText("【DB操作】 タイプ%d データ%d には以下の項目名は存在しません", {type, data}),
                  command.strings[3], BuildErrorLocation());
      return false;
    }
    *item = *found;
  }
  return true;
}

// Negative numbers are not caught here; the caller has to exclude them.
std::optional<int32_t> CellAddress(DbMapIndex map, int32_t type, int32_t data, int32_t item) {
  if (type > HIGHEST_TYPE || data > HIGHEST_DATA || item > HIGHEST_ITEM) {
    ReportError(true, GetCatalogText("DB操作：タイプ・データ・内容番号が範囲外です！"),
                FormatCatalogText("タイプ%d データ%d 内容%d", {type, data, item}), BuildErrorLocation());
    return std::nullopt;
  }
  const int64_t base = static_cast<int64_t>(AddressBaseOf(map));
  // Type 2, data 15, item 3 gives base + 2,001,503. The largest offset is 99,999,999, so the
  // decoder's remainder by 100,000,000 recovers all three numbers.
  return static_cast<int32_t>(base + int64_t{type} * 1'000'000 + int64_t{data} * 100 + item);
}

void ReportNegativeData(int32_t data) {
  ReportError(true, FormatCatalogText("DB操作：データ番号がマイナスです！ => データ %d", {data}), BuildErrorLocation(),
              "");
}

void ReportNegativeType() {
  ReportError(true, GetCatalogText("DB操作：タイプ番号がマイナスです！"), BuildErrorLocation(), "");
}

void ReportNegativeItem() {
  ReportError(true, GetCatalogText("DB操作：内容番号がマイナスです！"), BuildErrorLocation(), "");
}

}  // namespace database_command
