#pragma once
// The links between the three databases and the maps that turn type, data
// and item names into numbers. The maps are indexed by DbMapIndex (0
// variable, 1 system, 2 user) and rebuilt by LinkDatabases; a copy of a
// database carries none of them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/database_numbering.h"

// Hashes names and views of names alike, so a look-up by a view makes no string.
struct DbNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using DbNameMap = std::unordered_map<std::string, int32_t, DbNameHash, std::equal_to<>>;

// Type name -> type, per database.
extern std::array<DbNameMap, 3> g_dbTypeNameMaps;
// Per database and type: data name -> data number.
extern std::array<std::vector<DbNameMap>, 3> g_dbDataNameMaps;
// Per database and type: item name -> item index.
extern std::array<std::vector<DbNameMap>, 3> g_dbItemNameMaps;

// Links every global database to the three globals and rebuilds the name
// maps. Among equal names the lowest number wins.
void LinkDatabases();
// Only the links of LinkDatabases; the name maps stay as they are.
void SetDatabaseLinks();

// After `delta` entries were inserted (> 0) or removed (< 0) at `position`
// of a type, moves the data numbers of its data-name map along; names of
// removed entries map to -1.
void ShiftDataNameIndices(DbMapIndex index, int32_t type, int32_t position, int32_t delta);

// Look-ups by name: the number, or -1 when the name is not in the map.
int32_t FindTypeByName(DbMapIndex index, std::string_view name);
int32_t FindDataByName(DbMapIndex index, int32_t type, std::string_view name);
int32_t FindItemByName(DbMapIndex index, int32_t type, std::string_view name);

// Empties every name map.
void ClearDatabaseNameMaps();
