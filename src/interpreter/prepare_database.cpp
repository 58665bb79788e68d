// Pass D of the pre-compiler for the database command (250): names resolved
// to numbers once, and the fast form of a plain read or write of a number
// item. The general command is the database commands' own; the fast form
// computes through the same arithmetic.
#include <optional>
#include <string>

#include "data/database.h"
#include "data/database_links.h"
#include "interpreter/bound_cells.h"
#include "interpreter/common_event_preparation.h"
#include "interpreter/database_fast_layout.h"
#include "data/event_command_codes.h"

namespace {

constexpr int32_t LITERAL_LIMIT = 1'000'000;
constexpr int32_t DATABASE_ADDRESS_FIRST = 1'000'000'000;
constexpr int32_t TYPE_BY_NAME = 1 << 16;
constexpr int32_t DATA_BY_NAME = 1 << 17;
constexpr int32_t ITEM_BY_NAME = 1 << 18;
constexpr int32_t BY_NAME_BITS = TYPE_BY_NAME | DATA_BY_NAME | ITEM_BY_NAME;
constexpr int32_t NAME_QUERY = -3;
constexpr size_t NAME_TEXTS = 4;
constexpr size_t FAST_FORM_ARGUMENTS = 6;

std::optional<int32_t> Look(const DbNameMap& map, const std::string& name) {
  const auto found = map.find(name);
  if (found == map.end() || found->second < 0) return std::nullopt;
  return found->second;
}

const DbNameMap* MapOfType(const std::vector<DbNameMap>& maps, int32_t type) {
  return type >= 0 && type < static_cast<int32_t>(maps.size()) ? &maps[static_cast<size_t>(type)] : nullptr;
}

// Type, data and item names to numbers, where the maps know them. A bit
// stays set where a query (-3) still needs it.
void ResolveNames(EventCommand& command, int32_t mapIndex) {
  std::vector<int32_t>& args = command.arguments;
  int32_t& flags = args[4];
  if ((flags & BY_NAME_BITS) == 0 || command.strings.size() < NAME_TEXTS) return;
  if (flags & TYPE_BY_NAME) {
    if (const std::optional<int32_t> type = Look(g_dbTypeNameMaps[static_cast<size_t>(mapIndex)], command.strings[1])) {
      args[1] = *type;
      if (args[2] != NAME_QUERY && args[3] != NAME_QUERY) flags &= ~TYPE_BY_NAME;
    }
  }
  if (args[1] < 0 || args[1] >= LITERAL_LIMIT) return;
  // The variable database's data names change while the game runs.
  if ((flags & DATA_BY_NAME) && mapIndex != static_cast<int32_t>(DbMapIndex::Variable)) {
    if (const DbNameMap* map = MapOfType(g_dbDataNameMaps[static_cast<size_t>(mapIndex)], args[1])) {
      if (const std::optional<int32_t> data = Look(*map, command.strings[2])) {
        args[2] = *data;
        if (args[3] != NAME_QUERY) flags &= ~DATA_BY_NAME;
      }
    }
  }
  if (flags & ITEM_BY_NAME) {
    if (const DbNameMap* map = MapOfType(g_dbItemNameMaps[static_cast<size_t>(mapIndex)], args[1])) {
      if (const std::optional<int32_t> item = Look(*map, command.strings[3])) {
        args[3] = *item;
        if (args[2] != NAME_QUERY) flags &= ~ITEM_BY_NAME;
      }
    }
  }
}

}  // namespace

void PrepareDatabaseCommand(EventCommand& command, int32_t commonEventNumber) {
  if (command.arguments.size() < 5) return;
  const int32_t mapIndex = (command.arguments[4] >> 8) & 15;
  if (mapIndex > static_cast<int32_t>(DbMapIndex::User)) return;
  ResolveNames(command, mapIndex);
  const std::vector<int32_t>& args = command.arguments;
  if (args.size() < FAST_FORM_ARGUMENTS) return;
  const int32_t flags = args[4], type = args[1], data = args[2], item = args[3], variable = args[5];
  if (!Vizu_Variables::IsNumberId(variable) || variable >= DATABASE_ADDRESS_FIRST) return;
  if (type < 0 || type >= LITERAL_LIMIT || item < 0 || item >= LITERAL_LIMIT || data < 0) return;
  // Any name still to resolve, or a mode other than direct, runs the general command.
  if ((flags & 15) != 0 || (flags & BY_NAME_BITS) != 0) return;
  const DbKind kind = KindOf(static_cast<DbMapIndex>(mapIndex));
  Vizu_Database& database = DatabaseOfKind(kind);
  if (type >= static_cast<int32_t>(database.types.size())) return;
  const std::vector<int32_t>& itemIds = database.types[static_cast<size_t>(type)].itemIds;
  if (item >= static_cast<int32_t>(itemIds.size()) || !IsNumberItemId(itemIds[static_cast<size_t>(item)])) return;
  const std::optional<BoundCell> dataCell = BindOperand(data, commonEventNumber);
  const std::optional<BoundCell> variableCell = BindOperand(variable, commonEventNumber);
  if (!dataCell || !variableCell) return;
  BoundCell databaseCell;
  databaseCell.area = BoundCell::DATABASE;
  databaseCell.database = static_cast<int8_t>(kind);
  BoundCell defaultCell;
  defaultCell.area = BoundCell::ITEM_DEFAULT;
  defaultCell.database = static_cast<int8_t>(kind);
  defaultCell.type = type;
  defaultCell.item = item;
  const int32_t direction = (flags >> 12) & 15;
  const bool inRange = mapIndex != static_cast<int32_t>(DbMapIndex::Variable) && data < database.GetDataCount(type);
  command.jumpSlots = SparseList<int32_t>(
      {1, itemIds[static_cast<size_t>(item)] % 1000, (flags >> 4) & 15, direction, inRange ? 1 : 0});
  command.cells.clear();
  command.cells.push_back(databaseCell);
  command.cells.push_back(*dataCell);
  command.cells.push_back(*variableCell);
  command.cells.push_back(defaultCell);
  command.SetCode(FAST_DATABASE_WRITE + direction);
}
