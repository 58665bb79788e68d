#pragma once
// Where the game lies: the program's folder (the game folder) and the data
// folder relative to it, ending in "/" ("Data/" unless the command line
// names another).
#include <filesystem>
#include <string>

namespace archive {

struct GameFolders {
  std::filesystem::path programFolder;
  std::string dataFolder = "Data/";

  // The data folder as a disk path, and the path of the archive that stands
  // for it: the data folder's name followed by the extension.
  std::filesystem::path DataPath() const;
  std::filesystem::path MainArchive(const std::string& extension) const;
};

}  // namespace archive
