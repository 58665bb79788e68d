// Any bytes as a database's ".project" file, with and without the block of
// per-item lists: read or refused, and the names answer without reading out
// of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data/file_cursor.h"
#include "database_fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  database_fuzzing::SetUpQuietReading();
  if (size == 0) return 0;
  Vizu_Database db;
  db.types.resize(2);
  g_dbVersion = (data[0] & 1) ? DB_VERSION_OLDEST : DB_VERSION_DEFAULT;
  g_fileCursor.Assign(std::vector<uint8_t>(data + 1, data + size));
  g_fileCursor.utf8 = (data[0] & 2) != 0;
  database_fuzzing::RunReader([&] { db.ParseTypeDefFile("DataBase.project"); });
  g_fileCursor.Release();
  database_fuzzing::ReadEveryCell(db);
  return 0;
}
