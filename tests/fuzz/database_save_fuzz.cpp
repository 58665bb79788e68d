// Fuzz target: the variable database's section of a save, read against a
// game whose variable database has three types (two in the layout of its
// ".dat"), so the reconciling of older saves runs too. The first byte
// chooses the save's text encoding and whether its version is an old one.
#include <filesystem>
#include <span>
#include <vector>

#include "data/database.h"
#include "data/database_files.h"
#include "data/record_io.h"
#include "data/save_cursor.h"
#include "database_fuzz_cells.h"
#include "fuzz_support.h"
#include "runtime/game_folders.h"

namespace {

// Collects what is written; texts in UTF-8.
class ByteSink final : public RecordSink {
 public:
  std::vector<uint8_t> bytes;
  void Byte(uint8_t value) override { bytes.push_back(value); }
  void Int32(int32_t value) override {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
  }
  void Bytes(std::span<const uint8_t> more) override { bytes.insert(bytes.end(), more.begin(), more.end()); }
  std::string Encode(std::string_view utf8) const override { return std::string(utf8); }
};

// The game's "BasicData/CDataBase.project" and the layout of its ".dat".
void PutGame() {
  static bool done = false;
  if (done) return;
  done = true;
  ByteSink sink;
  sink.Int32(3);
  for (int type = 0; type < 3; ++type) {
    DbTypeDef definition;
    definition.typeName = "T" + std::to_string(type);
    definition.itemNames = {"a", "b", "c"};
    definition.itemDefaults = {5, 0, 7};
    definition.WriteTo(sink, true);
  }
  const std::filesystem::path marker(fuzzing::PutInput(nullptr, 0, "game_marker"));
  const std::filesystem::path dataFolder = marker.parent_path() / "Data";
  std::filesystem::create_directories(dataFolder / "BasicData");
  fuzzing::PutInput(sink.bytes.data(), sink.bytes.size(), "Data/BasicData/CDataBase.project");
  g_dataFolder = dataFolder.string() + "/";
  g_variableDbFileVersion = DB_VERSION_DEFAULT;
  g_variableDbInitialCounts = {2, 1};
  g_variableDbInitialKinds = {{1, 2, 1}, {2, 1}};
  g_variableDbInitialDefaults = {{5, 0, 7}, {0, 3}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutGame();
  if (size == 0) return 0;
  g_saveUtf8 = data[0] & 1;
  g_saveVersion = (data[0] & 2) ? 124 : SAVE_VERSION_WRITTEN;
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 1, data + size));
  Vizu_Database db;
  try {
    db.ReadFromSave();
  } catch (const fuzzing::ReaderStopped&) {
  }
  fuzzing::ReadEveryCell(db);
  return 0;
}
