#pragma once
// Finds the map files a game holds: every ".mps" file below the data folder,
// through the game file system's listings, so loose and archived maps alike.
#include <string>
#include <vector>

#include "platform/files/game_files.h"

namespace builder {

// Game paths of the map files below `dataFolder` (ending in "/"), sorted by
// path without regard to case. A folder that lies only in an archive of its
// own (<folder><archiveExtension>, as one archive per folder packs it) is not
// listed by its parent as a folder, so a file of a listing named like that
// is looked into as the folder it stands for.
std::vector<std::string> FindMapFiles(platform::GameFiles& files, const std::string& dataFolder,
                                      const std::string& archiveExtension);

}  // namespace builder
