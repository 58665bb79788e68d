#pragma once
// Where the game lies: the program's folder (the game folder) and the data
// folder relative to it (or absolute, when the command line names one so),
// ending in "/" ("Data/" unless the command line names another). The paths
// made here are names for the game file system, which finds them on disk.
#include <filesystem>
#include <string>

namespace archive {

struct GameFolders {
  std::filesystem::path programFolder;
  std::string dataFolder = "Data/";

  // The path of the data folder, and of the archive that stands for it: the
  // data folder's name followed by the extension.
  std::filesystem::path DataPath() const;
  std::filesystem::path MainArchive(const std::string& extension) const;
};

}  // namespace archive
