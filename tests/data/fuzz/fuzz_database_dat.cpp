// Any bytes as a database's ".dat" file: read or refused, and whatever was
// read answers every cell and name without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data/file_cursor.h"
#include "database_fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  database_fuzzing::SetUpQuietReading();
  Vizu_Database db;
  db.kind = size > 0 && (data[0] & 1) ? DbKind::User : DbKind::Variable;
  g_fileCursor.Assign(std::vector<uint8_t>(data, data + size));
  database_fuzzing::RunReader([&] { db.ParseTypeDataFile("DataBase.dat"); });
  g_fileCursor.Release();
  database_fuzzing::ReadEveryCell(db);
  return 0;
}
