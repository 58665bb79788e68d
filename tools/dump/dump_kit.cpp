#include "dump/dump_kit.h"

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
