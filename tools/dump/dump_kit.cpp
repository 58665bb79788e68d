#include "dump/dump_kit.h"

#include "data/file_cursor.h"
#include "platform/backend/headless/headless_backend.h"

DumpKit::DumpKit(const std::filesystem::path& gameFolder) : previous_(platform::RemoveKit()) {
  auto kit = std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr));
  kit->SetGameFolder(gameFolder);
  platform::InstallKit(std::move(kit));
}

DumpKit::~DumpKit() {
  platform::RemoveKit();
  if (previous_) platform::InstallKit(std::move(previous_));
}

archive::GameFolders DumpKit::Folders(std::string dataFolder) {
  if (dataFolder.empty() || (dataFolder.back() != '/' && dataFolder.back() != '\\')) dataFolder += '/';
  return archive::GameFolders{files().GameFolder(), std::move(dataFolder)};
}

std::string DumpKit::UnreadFileLine(std::string_view gamePath) {
  if (files().ReadWhole(gamePath, kLargestDataFile)) return {};
  // A missing file's error names the file alone; one that an archive of the
  // game could not be opened for also says why (a wrong key, damage).
  const std::string& missing = files().MissingFile();
  const bool plainlyMissing = !missing.empty() && files().LastError().ends_with(missing);
  return (plainlyMissing ? "missing: " : "read error: ") + files().LastError() + "\n";
}
