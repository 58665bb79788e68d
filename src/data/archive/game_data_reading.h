#pragma once
// How a game's data is read, found the way start-up finds it: the list file
// in the program folder (which may name the archive extension and a key
// text), the form of the data (loose, one archive for the data folder, or
// one archive per folder), and, for archives, the key text for the variant
// and the game file system's archive reading, archives first. Start-up and
// the tools that read a game from its files both go through these steps, so
// a loose game and a packed one are read by the same code everywhere.
#include <memory>
#include <string>

#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/archive/game_data_form.h"
#include "data/archive/game_folders.h"
#include "platform/files/game_files.h"

namespace archive {

struct GameDataReading {
  GameDataForm form;          // archive reading can start only when its outcome is Ready
  std::string extension;      // the archive extension, as the list file may have changed it
  std::string listKeyText;    // the list file's key text (empty without one)
  // The archive reading handed to the game file system, once started; it
  // serves preloaded archives from memory.
  std::unique_ptr<ArchivePreloads> preloads;
};

// Locates the list file of the game below `folders` (starting from the
// archive extension `extension`) and probes the form of its data, finding
// every file through `files` (rooted at the game folder).
GameDataReading ProbeGameData(platform::GameFiles& files, const GameFolders& folders, std::string extension);

// For a Ready form: chooses the key text for the probed variant and hands
// the archive reading to `files` (rooted at the same game folder), archives
// first; the reading is kept in `reading.preloads`.
void StartArchiveReading(GameDataReading& reading, platform::GameFiles& files, const BuiltinKeys& keys);

}  // namespace archive
