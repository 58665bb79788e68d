/*
 * Turns type, data and item names into numbers through hash maps kept for each database. A rebuild
 * sets the databases' links first, then asks each database for its names and stores them with
 * their numbers. Look-ups read only these maps, not the databases, so a later rename shows up only
 * after another rebuild. Between rebuilds, inserted or removed entries are followed by shifting
 * the stored data numbers.
 */
#include "data/database_links.h"

#include "data/database.h"

std::array<DbNameMap, 3> g_dbTypeNameMaps;
std::array<std::vector<DbNameMap>, 3> g_dbDataNameMaps;
std::array<std::vector<DbNameMap>, 3> g_dbItemNameMaps;

namespace {

size_t Slot(DbMapIndex index) { return static_cast<size_t>(index); }

// A name whose entry was removed is stored with -1, so callers get the same answer for it as for a
// missing name.
int32_t Find(const DbNameMap& map, std::string_view name) {
  const auto found = map.find(name);
  return found == map.end() ? -1 : found->second;
}

// The map of one type, or null when the type has none.
const DbNameMap* TypeMap(const std::array<std::vector<DbNameMap>, 3>& maps, DbMapIndex index, int32_t type) {
  const std::vector<DbNameMap>& perType = maps[Slot(index)];
  return type >= 0 && static_cast<size_t>(type) < perType.size() ? &perType[static_cast<size_t>(type)] : nullptr;
}

void BuildNameMaps(const Vizu_Database& db, DbMapIndex index) {
  DbNameMap& typeNames = g_dbTypeNameMaps[Slot(index)];
  std::vector<DbNameMap>& dataNames = g_dbDataNameMaps[Slot(index)];
  std::vector<DbNameMap>& itemNames = g_dbItemNameMaps[Slot(index)];
  typeNames.clear();
  typeNames.reserve(db.types.size());
  // One fresh map per type, so TypeMap's size check matches the type count of the last build.
  dataNames.assign(db.types.size(), {});
  itemNames.assign(db.types.size(), {});
  // From the first number to the last, a name already in the map staying:
  // the lowest number wins.
  for (int32_t type = 0; type < static_cast<int32_t>(db.types.size()); ++type) {
    typeNames.try_emplace(db.GetTypeName(type), type);
    const DbTypeData& typeData = db.types[static_cast<size_t>(type)];
    DbNameMap& typeDataNames = dataNames[static_cast<size_t>(type)];
    typeDataNames.reserve(typeData.entries.size());
    for (int32_t data = 0; data < static_cast<int32_t>(typeData.entries.size()); ++data)
      typeDataNames.try_emplace(db.GetDataName(type, data, 0), data);
    DbNameMap& typeItemNames = itemNames[static_cast<size_t>(type)];
    for (int32_t item = 0; item < static_cast<int32_t>(typeData.itemIds.size()); ++item)
      typeItemNames.try_emplace(db.GetItemName(type, item), item);
  }
}

}  // namespace

void LinkDatabases() {
  // The links must come first: GetDataName follows them for types that take their names from
  // another database, and gives an empty name where a link is null.
  SetDatabaseLinks();
  BuildNameMaps(g_variableDb, DbMapIndex::Variable);
  BuildNameMaps(g_systemDb, DbMapIndex::System);
  BuildNameMaps(g_userDb, DbMapIndex::User);
}

void SetDatabaseLinks() {
  for (Vizu_Database* db : {&g_systemDb, &g_userDb, &g_variableDb}) {
    db->links[static_cast<size_t>(DbLink::System)] = &g_systemDb;
    db->links[static_cast<size_t>(DbLink::User)] = &g_userDb;
    db->links[static_cast<size_t>(DbLink::Variable)] = &g_variableDb;
  }
}

void ShiftDataNameIndices(DbMapIndex index, int32_t type, int32_t position, int32_t delta) {
  std::vector<DbNameMap>& perType = g_dbDataNameMaps[Slot(index)];
  if (delta == 0 || type < 0 || static_cast<size_t>(type) >= perType.size()) return;
  for (auto& [name, data] : perType[static_cast<size_t>(type)]) {
    // With position 3, a delta of 2 moves 3 to 5 and leaves 2 alone; a delta of -2 moves 5 to 3
    // and turns 3 and 4 into -1. No names are added here.
    if (delta > 0) {
      if (data >= position) data += delta;
    } else if (data >= position - delta) {
      data += delta;
    } else if (data >= position) {
      data = -1;
    }
  }
}

int32_t FindTypeByName(DbMapIndex index, std::string_view name) { return Find(g_dbTypeNameMaps[Slot(index)], name); }

int32_t FindDataByName(DbMapIndex index, int32_t type, std::string_view name) {
  const DbNameMap* map = TypeMap(g_dbDataNameMaps, index, type);
  return map ? Find(*map, name) : -1;
}

int32_t FindItemByName(DbMapIndex index, int32_t type, std::string_view name) {
  const DbNameMap* map = TypeMap(g_dbItemNameMaps, index, type);
  return map ? Find(*map, name) : -1;
}

void ClearDatabaseNameMaps() {
  for (size_t i = 0; i < 3; ++i) {
    // Dropping the per-type maps too makes TypeMap return null, so later look-ups give -1.
    g_dbTypeNameMaps[i].clear();
    g_dbDataNameMaps[i].clear();
    g_dbItemNameMaps[i].clear();
  }
}
