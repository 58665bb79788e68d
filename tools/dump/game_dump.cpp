#include "dump/game_dump.h"

#include <memory>

#include "dump/dump_surroundings.h"
#include "dump/game_data_reading.h"
#include "dump/map_file_search.h"
#include "data/common_events_file.h"
#include "data/tile_set.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"

namespace {

constexpr const char* kBasicSettingsFileName = "BasicData/Vizu.dat";
// The databases, each a ".project" and a ".dat": user, variable, system.
constexpr const char* kDatabaseFileNames[] = {
    "BasicData/DataBase.project",  "BasicData/DataBase.dat",    "BasicData/CDataBase.project",
    "BasicData/CDataBase.dat",     "BasicData/SysDataBase.project", "BasicData/SysDataBase.dat"};

// The kit the dump reads through, on the headless backend and rooted at the
// game folder. The kit installed before comes back when the dump is over.
class DumpKit {
 public:
  explicit DumpKit(const std::filesystem::path& gameFolder) : previous_(platform::RemoveKit()) {
    auto kit = std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr));
    kit->SetGameFolder(gameFolder);
    platform::InstallKit(std::move(kit));
  }
  ~DumpKit() {
    platform::RemoveKit();
    if (previous_) platform::InstallKit(std::move(previous_));
  }
  DumpKit(const DumpKit&) = delete;
  DumpKit& operator=(const DumpKit&) = delete;

  platform::GameFiles& files() { return platform::TheKit().files(); }

 private:
  std::unique_ptr<platform::Kit> previous_;
};

std::string AsFolder(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

// Dumps one file under its heading. When the file could not be read at all,
// the game file system tells why.
void DumpUnderHeading(const std::string& gamePath, platform::GameFiles& files, DumpResult& whole) {
  const DumpResult part = DumpKnownKind(gamePath);
  whole.text += "== " + gamePath + " ==\n" + part.text;
  if (!part.ok && !files.ReadWhole(gamePath)) whole.text += "read error: " + files.LastError() + "\n";
  whole.text += "\n";
  whole.ok = whole.ok && part.ok;
}

}  // namespace

DumpResult DumpGameFolder(const std::filesystem::path& gameFolder, const std::string& dataFolder,
                          const archive::BuiltinKeys& keys) {
  DumpKit kit(gameFolder);
  const archive::GameFolders folders{gameFolder, AsFolder(dataFolder)};
  const builder::GameDataReading reading = builder::StartGameDataReading(kit.files(), folders, keys);
  if (reading.form.outcome != archive::DataFormOutcome::Ready)
    return {false, "game data: " + builder::DescribeDataFormRefusal(reading.form) + "\n"};

  DumpSurroundings surroundings;
  DumpResult whole{true, {}};
  // The basic settings first: reading them sets the code page that the
  // texts of the other files are in.
  for (const char* fileName : {kBasicSettingsFileName, COMMON_EVENTS_FILE_NAME, TILESET_FILE_NAME})
    DumpUnderHeading(folders.dataFolder + fileName, kit.files(), whole);
  for (const char* fileName : kDatabaseFileNames) {
    if (kit.files().FileExists(folders.dataFolder + fileName))
      DumpUnderHeading(folders.dataFolder + fileName, kit.files(), whole);
  }
  for (const std::string& map : builder::FindMapFiles(kit.files(), folders.dataFolder, reading.extension))
    DumpUnderHeading(map, kit.files(), whole);
  return whole;
}
