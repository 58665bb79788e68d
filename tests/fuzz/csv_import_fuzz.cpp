// Fuzz target: the database's CSV import on arbitrary files. The counting
// pass and the writing pass must count the same lines, and the writing pass
// must change no entry outside data .. data + counted lines - 1, nor the
// number of entries.
//
// Input: a byte for the first data number (0..15), a byte for the most lines
// to read (0..31), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "fuzz_support.h"

namespace {

constexpr int32_t TYPE = 0;
constexpr int32_t ENTRIES = 24;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void SetUpType() {
  g_variableDb = Vizu_Database();
  g_variableDb.types.resize(1);
  g_variableDb.typeDefs.resize(1);
  DbTypeData& type = g_variableDb.types[TYPE];
  type.itemIds = {1000, 2000, 1001};
  type.entries.assign(ENTRIES, DbDataEntry());
  type.FitEntriesToItems();
  for (int32_t data = 0; data < ENTRIES; ++data) {
    g_variableDb.SetInt(TYPE, data, 0, -data);
    g_variableDb.SetString(TYPE, data, 1, "keep");
  }
}

bool SameEntry(const DbDataEntry& a, const DbDataEntry& b) {
  if (a.intValues != b.intValues || a.stringValues.size() != b.stringValues.size()) return false;
  for (size_t i = 0; i < a.stringValues.size(); ++i)
    if (a.stringValues[i] != b.stringValues[i]) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t first = data[0] & 15;
  const int32_t maxRows = data[1] & 31;
  const std::string path = fuzzing::PutInput(data + 2, size - 2, "import.csv");
  SetUpType();
  const std::vector<DbDataEntry> before = g_variableDb.types[TYPE].entries;
  const int32_t counted = g_variableDb.ImportCsv(path, TYPE, first, maxRows, false);
  Check(counted >= 0 && counted <= std::max(maxRows, 0));
  for (size_t i = 0; i < before.size(); ++i) Check(SameEntry(before[i], g_variableDb.types[TYPE].entries[i]));
  const int32_t written = g_variableDb.ImportCsv(path, TYPE, first, maxRows, true);
  Check(written == counted);
  const std::vector<DbDataEntry>& after = g_variableDb.types[TYPE].entries;
  Check(after.size() == before.size());
  for (int32_t i = 0; i < ENTRIES; ++i)
    if (i < first || i >= first + counted) Check(SameEntry(before[static_cast<size_t>(i)], after[static_cast<size_t>(i)]));
  return 0;
}
