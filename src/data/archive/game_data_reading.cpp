#include "data/archive/game_data_reading.h"

#include <utility>

#include "data/archive/data_locator.h"

namespace archive {

GameDataReading ProbeGameData(platform::GameFiles& files, const GameFolders& folders, std::string extension) {
  GameDataReading reading;
  reading.extension = std::move(extension);
  reading.listKeyText = LocateVizuData(files, kLocateInProgramFolder, folders, reading.extension);
  reading.form = ProbeGameDataForm(files, folders, reading.extension);
  return reading;
}

void StartArchiveReading(GameDataReading& reading, platform::GameFiles& files, const BuiltinKeys& keys) {
  const std::string keyText = ArchiveKeyTextForVariant(reading.form.variant, reading.listKeyText, keys);
  reading.preloads = std::make_unique<ArchivePreloads>(keyText, keys.paddingText);
  files.SetArchiveReading(reading.preloads->Opener(), reading.extension, keyText, true);
}

}  // namespace archive
