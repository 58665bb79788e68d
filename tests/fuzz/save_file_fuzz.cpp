// Fuzz target: the pure reader of save files, over whole files, against a
// game titled "Fuzz" whose variable database has one type. Whatever the
// bytes, the reader gives an outcome; a file it reads as intact is written
// again and must read back intact.
#include <filesystem>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "data/database.h"
#include "data/database_files.h"
#include "fuzz_support.h"
#include "interpreter/variable_store_saves.h"
#include "runtime/game_folders.h"
#include "save/save_random.h"
#include "save/save_reader.h"
#include "save/save_snapshot.h"
#include "save/save_writer.h"

namespace {

constexpr const char* TITLE = "Fuzz";

class ZeroSource final : public SaveRandomSource {
 public:
  uint32_t Next() override { return 0; }
};

void PutGame() {
  static bool done = false;
  if (done) return;
  done = true;
  Vizu_Database db;
  AddDatabaseType(db, "t", {{"n", DB_KIND_NUMBER, 3}, {"s", DB_KIND_TEXT, 0}}, 2);
  const DatabaseFiles files = WriteDatabaseFiles(db, {});
  const std::filesystem::path marker(fuzzing::PutInput(nullptr, 0, "game_marker"));
  std::filesystem::create_directories(marker.parent_path() / "Data" / "BasicData");
  fuzzing::PutInput(files.project.data(), files.project.size(), "Data/BasicData/CDataBase.project");
  g_dataFolder = (marker.parent_path() / "Data").string() + "/";
  g_variableDbFileVersion = DB_VERSION_DEFAULT;
  g_variableDbInitialCounts = {2};
  g_variableDbInitialKinds = {{1, 2}};
  g_variableDbInitialDefaults = {{3, 0}};
  SaveSectionCalls calls;
  AddVariableStoreSaveCalls(calls);
  InstallSaveSectionCalls(std::move(calls));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutGame();
  std::vector<uint8_t> file(data, data + size);
  Vizu_SaveSnapshot scratch;
  try {
    if (ReadSaveFile(file, TITLE, scratch).outcome != SaveReadOutcome::Ok) return 0;
    ZeroSource zero;
    std::vector<uint8_t> again = BuildSaveFile(scratch, TITLE, zero);
    Vizu_SaveSnapshot reread;
    if (ReadSaveFile(again, TITLE, reread).outcome != SaveReadOutcome::Ok) __builtin_trap();
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
