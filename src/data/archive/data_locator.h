#pragma once
// Finds the game's list file and takes the archive extension and the
// archive key text from it (list_file.h holds its layout and the rules for
// where the key text comes from). Every file is found through the game file
// system, as the game's own names are: a name that leads out of the game
// folder through a link is no file here either.
#include <optional>
#include <string>

#include "data/archive/game_folders.h"

namespace platform {
class GameFiles;
}

namespace archive {

inline constexpr int kLocateInProgramFolder = -1;  // start-up, before the archive probe
inline constexpr int kLocateInDataFolder = 0;      // during the archive scan of the data folder

// Searches the candidate names in order (base name outer, extension inner)
// in the folder of the mode; the first existing file that is no archive is
// the list file. Returns the key text (empty when there is none, or for any
// other mode) and replaces `archiveExtension` when the list names one. A
// missing or damaged list file leaves everything as it was.
std::string LocateVizuData(platform::GameFiles& files, int mode, const GameFolders& folders,
                           std::string& archiveExtension);

// The first name a list file is searched under in the program folder that
// is a link the game file system refuses (it leads out of the game folder),
// as a game path; nullopt when there is none.
std::optional<std::string> RefusedListFile(const platform::GameFiles& files, const GameFolders& folders);

// The archive extension that the list file in the program folder names, or
// `fallback`. Reads only: unlike LocateVizuData it never writes a file.
std::string ListedArchiveExtension(platform::GameFiles& files, const GameFolders& folders, const std::string& fallback);

}  // namespace archive
