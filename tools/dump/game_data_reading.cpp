#include "dump/game_data_reading.h"

#include "data/archive/data_locator.h"
#include "runtime/game_folders.h"

namespace builder {

GameDataReading StartGameDataReading(platform::GameFiles& files, const archive::GameFolders& folders,
                                     const archive::BuiltinKeys& keys) {
  GameDataReading reading;
  reading.extension = DEFAULT_ARCHIVE_EXTENSION;
  const std::string listKey = archive::LocateVizuData(archive::kLocateInProgramFolder, folders, reading.extension);
  reading.form = archive::ProbeGameDataForm(folders, reading.extension);
  if (reading.form.outcome != archive::DataFormOutcome::Ready) return reading;
  const std::string keyText = archive::ArchiveKeyTextForVariant(reading.form.variant, listKey, keys);
  reading.preloads = std::make_unique<archive::ArchivePreloads>(keyText, keys.paddingText);
  files.SetArchiveReading(reading.preloads->Opener(), reading.extension, keyText, true);
  return reading;
}

std::string DescribeDataFormRefusal(const archive::GameDataForm& form) {
  using archive::DataFormOutcome;
  switch (form.outcome) {
    case DataFormOutcome::Ready:
      return {};
    case DataFormOutcome::Missing:
      return "no data folder and no archive for it: " + form.archive;
    case DataFormOutcome::UnknownVariant:
    case DataFormOutcome::ScanUnknownVariant:
      return "an archive of an unknown variant: " + form.archive;
    case DataFormOutcome::Mixed:
      return "archives of different variants: " + form.otherArchive + " and " + form.archive;
    case DataFormOutcome::ScanTooOld:
      return "an archive of another format version: " + form.archive;
    case DataFormOutcome::NotRecognised:
      return "not an archive of a known format version: " + form.archive;
  }
  return "unknown data form";
}

}  // namespace builder
