// vizu-dump of a database: its types, items, entries and cells, each cell by
// item number and by item name.
#include <filesystem>

#include "dump/data_dump.h"
#include "dump/dump_text.h"
#include "data/database.h"
#include "data/file_cursor.h"

namespace {

// Expects the stem already in lower case. "database" has no test of its own: it falls through to
// User together with every other name, so a renamed file is dumped as a user database.
DbKind KindOfFileName(const std::string& lowerStem) {
  if (lowerStem == "cdatabase") return DbKind::Variable;
  if (lowerStem == "sysdatabase") return DbKind::System;
  return DbKind::User;
}

// An item id carries both the kind of its cell and the cell's index, as an offset from the base of
// that kind: DB_NUMBER_ID_BASE + 3 gives "number 3". An id in neither range has no cell.
std::string ItemKindText(int32_t itemId) {
  if (IsNumberItemId(itemId)) return "number " + std::to_string(itemId - DB_NUMBER_ID_BASE);
  if (IsTextItemId(itemId)) return "text " + std::to_string(itemId - DB_TEXT_ID_BASE);
  return "no cell";
}

void DescribeType(const Vizu_Database& db, int32_t type, std::string& t) {
  const DbTypeData& typeData = db.types[static_cast<size_t>(type)];
  t += "type " + std::to_string(type) + " " + Quote(db.GetTypeName(type)) + " data-name source " +
       std::to_string(typeData.dataNameSource) + " marker " + std::to_string(typeData.formatMarker) + "\n";
  // Can be null, in which case the number items below show a default of 0.
  const DbTypeDef* definition = db.FindTypeDef(type);
  for (int32_t item = 0; item < static_cast<int32_t>(typeData.itemIds.size()); ++item) {
    const int32_t id = typeData.itemIds[static_cast<size_t>(item)];
    t += "  item " + std::to_string(item) + " " + Quote(db.GetItemName(type, item)) + " id " + std::to_string(id) +
         " (" + ItemKindText(id) + ")";
    if (IsNumberItemId(id)) t += " default " + std::to_string(definition ? definition->DefaultOf(item) : 0);
    t += "\n";
  }
  for (int32_t data = 0; data < static_cast<int32_t>(typeData.entries.size()); ++data) {
    t += "  data " + std::to_string(data) + " " + Quote(db.GetDataName(type, data)) + "\n";
    for (int32_t item = 0; item < static_cast<int32_t>(typeData.itemIds.size()); ++item) {
      const int32_t id = typeData.itemIds[static_cast<size_t>(item)];
      // Such an item was listed above as "no cell" and has no value to print. Skipping it also
      // means that the choice below between GetInt and GetString has just the two kinds to tell
      // apart.
      if (!IsNumberItemId(id) && !IsTextItemId(id)) continue;
      t += "    [" + std::to_string(item) + "] " + Quote(db.GetItemName(type, item)) + " = " +
           (IsNumberItemId(id) ? std::to_string(db.GetInt(type, data, item)) : Quote(db.GetString(type, data, item))) +
           "\n";
    }
  }
}

}  // namespace

// With null links the database is linked to itself alone. It lives only for this call, and the
// text is all that remains of it.
DumpResult DumpDatabase(const std::string& path) {
  Vizu_Database db;
  return DumpDatabaseInto(path, db, nullptr);
}

// `path` may name either file of the pair, since both names are rebuilt from its stem. The caller
// owns `db`, which is refilled in place, so pointers to it in `links` stay valid.
DumpResult DumpDatabaseInto(const std::string& path, Vizu_Database& db, const DatabaseLinks* links) {
  std::filesystem::path file(path);
  std::string stem = file.stem().string();
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Keeps the case of the name as given, because only `stem` was lowered for the kind test:
  // "Data/CDataBase.project" leads to "Data/CDataBase.dat" and "Data/CDataBase.project".
  const std::string base = (file.parent_path() / file.stem()).string();
  DumpResult result{false, "file: " + file.stem().string() + " (.dat and .project)\n"};
  result.text += links ? "links: the game's three databases, as the game links them\n"
                       : "links: none, a database dumped alone has no other database to take data names from\n";
  // Describes the bytes this load has just put into the shared cursor, so it has to follow the
  // load directly. If the load fails, the header line is left out and LoadFiles below decides the
  // outcome.
  if (LoadWholeFile(base + ".dat")) result.text += "header: " + DescribeHeader(g_fileCursor.buffer, DATABASE_HEADER) + "\n";

  // Drops whatever an earlier load left in `db`. Kind and links are replaced as well, so both are
  // set after this line.
  db = Vizu_Database();
  db.kind = KindOfFileName(stem);
  if (db.LoadFiles(base + ".dat", base + ".project") != 1) {
    result.text += "damaged: not readable as a database (version byte " + Hex(static_cast<uint32_t>(g_dbVersion)) + ")\n";
    return result;
  }
  if (links) {
    db.links = *links;
  } else {
    // Data names taken from this database itself; links to the others stay empty.
    const DbLink self = db.kind == DbKind::User     ? DbLink::User
                        : db.kind == DbKind::System ? DbLink::System
                                                    : DbLink::Variable;
    // `db` now holds a pointer to itself, so it must stay at this address for as long as its links
    // are used.
    db.links[static_cast<size_t>(self)] = &db;
  }
  result.ok = true;
  std::string& t = result.text;
  t += DatabaseDisplayName(db.kind) + ", version " + Hex(static_cast<uint32_t>(g_dbVersion)) + ", types " +
       std::to_string(db.types.size()) + ", definitions " + std::to_string(db.typeDefs.size()) + "\n";
  for (int32_t type = 0; type < static_cast<int32_t>(db.types.size()); ++type) DescribeType(db, type, t);
  return result;
}
