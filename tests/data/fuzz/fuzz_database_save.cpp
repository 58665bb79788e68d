// Any bytes as the variable database's section of a save, read against a
// game whose variable database has two types: read or overflowed, and the
// reconciled database answers every cell without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/database_files.h"
#include "data/record_io.h"
#include "data/save_cursor.h"
#include "database_fuzz_setup.h"
#include "runtime/game_folders.h"

namespace {

// Collects what is written, texts in UTF-8.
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

// The definitions of three types (one more than the layout knows).
void WriteFuzzVariableProject(const std::string& path) {
  ByteSink sink;
  sink.Int32(3);
  for (int type = 0; type < 3; ++type) {
    DbTypeDef definition;
    definition.typeName = "T" + std::to_string(type);
    definition.itemNames = {"a", "b", "c"};
    definition.itemDefaults = {5, 0, 7};
    definition.WriteTo(sink, true);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(sink.bytes.data()),
                                             static_cast<std::streamsize>(sink.bytes.size()));
}

// A data folder holding the game's "CDataBase.project", made once.
void SetUpGame() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vizu_fuzz_database_save";
  std::filesystem::create_directories(folder / "BasicData");
  WriteFuzzVariableProject((folder / "BasicData" / "CDataBase.project").string());
  g_dataFolder = folder.string() + "/";
  g_variableDbInitialCounts = {2, 1};
  g_variableDbInitialKinds = {{1, 2, 1}, {2, 1}};
  g_variableDbInitialDefaults = {{5, 0, 7}, {0, 3}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  database_fuzzing::SetUpQuietReading();
  SetUpGame();
  if (size == 0) return 0;
  g_saveUtf8 = data[0] & 1;
  g_saveVersion = (data[0] & 2) ? 124 : SAVE_VERSION_WRITTEN;
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 1, data + size));
  Vizu_Database db;
  database_fuzzing::RunReader([&] { db.ReadFromSave(); });
  database_fuzzing::ReadEveryCell(db);
  return 0;
}
