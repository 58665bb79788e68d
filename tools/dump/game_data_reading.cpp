/*
 * Probes how a game's data is stored and words the outcome for the tools. A caller first starts
 * the reading, then checks the outcome in its form, and on anything but Ready asks for the line
 * that explains it.
 */
#include "dump/game_data_reading.h"

#include "runtime/game_folders.h"

namespace builder {

GameDataReading StartGameDataReading(platform::GameFiles& files, const archive::GameFolders& folders,
                                     const archive::BuiltinKeys& keys) {
  GameDataReading reading = archive::ProbeGameData(files, folders, std::string(DEFAULT_ARCHIVE_EXTENSION));
  // On any other outcome `files` is left as it was and no error is raised here, so the caller has
  // to test reading.form.outcome before it reads game files.
  if (reading.form.outcome == archive::DataFormOutcome::Ready) archive::StartArchiveReading(reading, files, keys);
  return reading;
}

std::string DescribeDataFormRefusal(const archive::GameDataForm& form) {
  using archive::DataFormOutcome;
  // There is no default case, so a compiler can warn when an outcome is added without a line. A
  // value outside the list reaches the return after the switch.
  switch (form.outcome) {
    case DataFormOutcome::Ready:
      return {};
    case DataFormOutcome::Missing:
      return "no data folder and no archive for it: " + form.archive;
    case DataFormOutcome::NoDescriptorLeft:
      return "the program has run out of open files (file descriptors), so the game data could not be looked for: " +
             form.archive;
    case DataFormOutcome::DataFolderLeadsOut:
    case DataFormOutcome::ArchiveLeadsOut:
      return "a link that leads out of the game folder, not followed: " + form.archive;
    case DataFormOutcome::DataFolderNotFolder:
      return "the data folder is a file, not a folder: " + form.archive;
    case DataFormOutcome::ListFileLeadsOut:
      return "the list file that holds the archives' key is a link that leads out of the game folder, not read: " +
             form.archive;
    case DataFormOutcome::UnknownVariant:
    case DataFormOutcome::ScanUnknownVariant:
      return "an archive of an unknown variant: " + form.archive;
    case DataFormOutcome::Mixed:
      // The one outcome that names two archives, so it also uses `otherArchive`.
      return "archives of different variants: " + form.otherArchive + " and " + form.archive;
    case DataFormOutcome::ScanTooOld:
      return "an archive of another format version: " + form.archive;
    case DataFormOutcome::NotRecognised:
      return "not an archive of a known format version: " + form.archive;
  }
  return "unknown data form";
}

}  // namespace builder
