// Fuzz target: a database's ".project" file (type definitions). The first
// byte chooses the version of the ".dat" read before it (with or without the
// per-item block) and its text encoding; the rest is the file.
#include "data/database.h"
#include "data/file_cursor.h"
#include "database_fuzz_cells.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string path = fuzzing::PutInput(data + 1, size - 1, "DataBase.project");
  Vizu_Database db;
  db.types.resize(2);
  g_dbVersion = (data[0] & 1) ? DB_VERSION_OLDEST : DB_VERSION_DEFAULT;
  try {
    if (LoadWholeFile(path)) {
      g_fileCursor.utf8 = (data[0] & 2) != 0;
      db.ParseTypeDefFile(path);
    }
  } catch (const fuzzing::ReaderStopped&) {
  }
  g_fileCursor.Release();
  fuzzing::ReadEveryCell(db);
  return 0;
}
