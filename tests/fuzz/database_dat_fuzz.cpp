// Fuzz target: a database's ".dat" file (type data); whatever was read
// answers every cell and name.
#include "data/database.h"
#include "data/file_cursor.h"
#include "database_fuzz_cells.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "DataBase.dat");
  Vizu_Database db;
  db.kind = size > 0 && (data[size - 1] & 1) ? DbKind::User : DbKind::Variable;
  try {
    if (LoadWholeFile(path)) db.ParseTypeDataFile(path);
  } catch (const fuzzing::ReaderStopped&) {
  }
  g_fileCursor.Release();
  fuzzing::ReadEveryCell(db);
  return 0;
}
