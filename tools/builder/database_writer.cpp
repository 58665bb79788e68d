/*
 * Writes a database as two separate byte buffers and appends new types to one in memory. Cell data
 * and type definitions live in two lists that belong together by position, so a type's number is
 * its index in both. Adding a type keeps the two in step, and writing puts out each list with its
 * own count.
 */
#include "builder/database_writer.h"

DatabaseFiles WriteDatabaseFiles(const Vizu_Database& db, const DataFileOptions& options,
                                 const DatabaseFileShape& shape) {
  DatabaseFiles files;
  DataFileWriter dat(DATABASE_HEADER, options);
  dat.Byte(shape.versionByte);
  dat.Int32(static_cast<int32_t>(db.types.size()));
  // Each type is copied, so nothing done to it while writing can reach `db`.
  for (DbTypeData typeData : db.types) typeData.WriteTo(dat, shape.recordMarker);
  dat.Byte(shape.endByte);
  files.dat = dat.Finish();

  // Only the encoding is carried over; seeds, scrambling and trailing bytes belong to the ".dat"
  // file alone.
  DataFileOptions projectOptions;
  projectOptions.utf8 = options.utf8;
  projectOptions.charCodeIndex = options.charCodeIndex;
  DataFileWriter project(NO_HEADER, projectOptions);
  project.Int32(static_cast<int32_t>(db.typeDefs.size()));
  for (const DbTypeDef& definition : db.typeDefs) definition.WriteTo(project, shape.versionByte != DB_VERSION_OLDEST);
  files.project = project.Finish();
  return files;
}

int32_t AddDatabaseType(Vizu_Database& db, const std::string& name, const std::vector<DbItemSpec>& items,
                        int32_t entryCount) {
  DbTypeData typeData;
  DbTypeDef definition;
  definition.typeName = name;
  typeData.itemIds.clear();
  definition.itemNames.clear();
  definition.itemDefaults.clear();
  int32_t numbers = 0;
  int32_t texts = 0;
  for (const DbItemSpec& item : items) {
    // Numbers and texts are counted apart: for the kinds number, text, number the ids are
    // DB_NUMBER_ID_BASE, DB_TEXT_ID_BASE and DB_NUMBER_ID_BASE + 1. Any other kind gets id 0 and
    // no cell.
    typeData.itemIds.push_back(item.kind == DB_KIND_NUMBER ? DB_NUMBER_ID_BASE + numbers++
                               : item.kind == DB_KIND_TEXT ? DB_TEXT_ID_BASE + texts++
                                                           : 0);
    definition.itemNames.push_back(item.name);
    definition.itemDefaults.push_back(item.defaultValue);
  }
  definition.itemFlags.assign(items.size(), 0);
  definition.itemTexts.assign(items.size(), std::string());
  definition.itemTextLists.assign(items.size(), {});
  definition.itemNumberLists.assign(items.size(), {});

  DbDataEntry entry;
  entry.stringValues.AssignEmpty(static_cast<size_t>(texts));
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == DB_KIND_NUMBER) entry.intValues.push_back(items[i].defaultValue);
  // All entries are copies of one template. The count must not be negative, as the cast would make
  // it enormous.
  typeData.entries.assign(static_cast<size_t>(entryCount), entry);
  definition.dataNames.clear();
  for (int32_t data = 0; data < entryCount; ++data) definition.dataNames.push_back(name + std::to_string(data));

  const int32_t type = static_cast<int32_t>(db.types.size());
  db.types.push_back(std::move(typeData));
  // Fills missing definitions with default ones so the new one lands at the type's index. With 3
  // types and 1 definition before the call, the list grows to 3 and the new definition becomes
  // number 3. This needs a database with no more definitions than types.
  if (db.typeDefs.size() < db.types.size()) db.typeDefs.resize(db.types.size() - 1);
  db.typeDefs.push_back(std::move(definition));
  return type;
}
