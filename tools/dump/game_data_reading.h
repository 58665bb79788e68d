#pragma once
// Sets up a game file system to read the game data the way start-up does:
// finds the list file, probes the form of the data (loose, one archive for
// the data folder, or one archive per folder), chooses the key text for the
// variant and turns archive reading on with archives first. The tools and
// the tests that start a game from its files share these steps, so a loose
// game and a packed one are read by the same code.
#include <memory>
#include <string>

#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/archive/game_data_form.h"
#include "data/archive/game_folders.h"
#include "platform/files/game_files.h"

namespace builder {

struct GameDataReading {
  archive::GameDataForm form;  // archive reading is on only when its outcome is Ready
  std::string extension;       // the archive extension, as the list file may have changed it
  // The archives the opener serves from memory once preloaded.
  std::unique_ptr<archive::ArchivePreloads> preloads;
};

// Probes the game below `folders` and, when its data form is Ready, hands the
// archive reading to `files` (which should be rooted at the same game folder).
GameDataReading StartGameDataReading(platform::GameFiles& files, const archive::GameFolders& folders,
                                     const archive::BuiltinKeys& keys);

// A line that tells why start-up refuses the data form (empty for Ready).
std::string DescribeDataFormRefusal(const archive::GameDataForm& form);

}  // namespace builder
