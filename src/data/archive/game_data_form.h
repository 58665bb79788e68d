#pragma once
// Start-up's decision on the form of the game data: loose files in the data
// folder, one archive standing for the data folder, or one archive per
// folder of the data folder; and which archive variant they use. The shell
// turns each refusal into its message box.
#include <string>

#include "data/archive/game_folders.h"

namespace platform {
class GameFiles;
}

namespace archive {

enum class DataFormOutcome {
  Ready,                // `variant` says how to read: 0 loose data, else the archive variant
  Missing,              // neither the main archive nor the data folder exists
  NoDescriptorLeft,     // neither was found, as the program could open no more files: every
                        // descriptor it may hold is in use (or the system's table is full)
  DataFolderLeadsOut,   // missing, as a link at the data folder's name leads out of the game
                        // folder (or nowhere, or round in a loop) and is not followed
  ArchiveLeadsOut,      // the same of a link at the main archive's name
  DataFolderNotFolder,  // no main archive, and the data folder's name is a file
  ListFileLeadsOut,     // archives keyed by the list file's key text, and the list file is a
                        // link that is not followed
  UnknownVariant,       // the main archive is of version 8 with a variant word not known
  Mixed,                // two archives of the data folder are of different variants
  ScanUnknownVariant,   // an archive of the data folder has a variant word not known
  ScanTooOld,           // an archive of the data folder is of another format version
  NotRecognised,        // the archive in question is no archive, or of another format version
};

struct GameDataForm {
  DataFormOutcome outcome = DataFormOutcome::Ready;
  int variant = 0;
  std::string archive;       // the archive in question (or the link not followed, spelled as on disk,
                             // or the file at the data folder's name), for the messages
  std::string otherArchive;  // Mixed: the archive found first
};

// Probes the main archive (the data folder's name + `archiveExtension`); when
// only the data folder exists, asks the data locator in its second mode
// (which may change `archiveExtension`) and probes every file of the data
// folder with the extension, in the order of their names. The variant of a
// scan is that of the last file examined; a termination signal stops the
// scan between files (the form is then of no use: the program ends). Every
// name is found through `files`, as the game's own names are.
GameDataForm ProbeGameDataForm(platform::GameFiles& files, const GameFolders& folders, std::string& archiveExtension);

}  // namespace archive
