#pragma once
// Writes a database's two files: the ".dat" type data and the ".project"
// type definitions, in any of the format's versions and record forms; and
// builds database types from a short description.
#include <cstdint>
#include <string>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/database.h"

struct DatabaseFileShape {
  uint8_t versionByte = DB_VERSION_DEFAULT;
  uint8_t endByte = DB_VERSION_DEFAULT;
  // How each type record starts: 0 or more the old form (the item count
  // first), -1 a marker without data-name source, -2 the marker and source.
  int32_t recordMarker = DB_MARKER_WITH_SOURCE;
};

struct DatabaseFiles {
  std::vector<uint8_t> dat;
  std::vector<uint8_t> project;
};

// The ".project" file is never scrambled; its texts are in the encoding the
// options give the ".dat" file, as the reader decodes them.
DatabaseFiles WriteDatabaseFiles(const Vizu_Database& db, const DataFileOptions& options,
                                 const DatabaseFileShape& shape = {});

// One item of a type description.
struct DbItemSpec {
  std::string name;
  int32_t kind = DB_KIND_NUMBER;  // DB_KIND_NUMBER or DB_KIND_TEXT
  int32_t defaultValue = 0;
};

// Appends a type with these items and `entryCount` entries (number cells
// at their defaults, texts empty, data names "<name>0", "<name>1", ...) to
// both lists of `db`; returns its number.
int32_t AddDatabaseType(Vizu_Database& db, const std::string& name, const std::vector<DbItemSpec>& items,
                        int32_t entryCount);
