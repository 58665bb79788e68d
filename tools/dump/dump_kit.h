#pragma once
// The kit a game dump reads through: the headless backend, rooted at the
// game folder. The kit installed before comes back when the dump is over.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "data/archive/game_folders.h"
#include "platform/kit.h"

class DumpKit {
 public:
  explicit DumpKit(const std::filesystem::path& gameFolder);
  ~DumpKit();
  DumpKit(const DumpKit&) = delete;
  DumpKit& operator=(const DumpKit&) = delete;

  platform::GameFiles& files() { return platform::TheKit().files(); }

  // The game's folders as start-up names them: the game folder as the kit
  // holds it (absolute, so that the names made from it resolve the same
  // whatever folder the tool was started in) and `dataFolder` ending in "/".
  archive::GameFolders Folders(std::string dataFolder);

  // Why a data file of the game could not be read, in a line of the dump:
  // "missing: ..." when the game has no such file, "read error: ..." when it
  // is there but cannot be read (refused, too large, an archive of other
  // keys); "" when it reads, so that what failed is its content.
  std::string UnreadFileLine(std::string_view gamePath);

 private:
  std::unique_ptr<platform::Kit> previous_;
};
