#include "data/archive/game_data_reading.h"

#include <utility>

#include "data/archive/data_locator.h"

namespace archive {

GameDataReading ProbeGameData(platform::GameFiles& files, const GameFolders& folders, std::string extension) {
  GameDataReading reading;
  reading.extension = std::move(extension);
  reading.listKeyText = LocateVizuData(files, kLocateInProgramFolder, folders, reading.extension);
  // A data folder the user named is trusted with its own archive, which is
  // named by the extension.
  files.SetArchiveExtension(reading.extension);
  reading.form = ProbeGameDataForm(files, folders, reading.extension);
  // Archives keyed by the list file's text cannot be read without it: a
  // list file that was not read, as it leads out, is named as the reason.
  const GameDataForm& form = reading.form;
  if (form.outcome == DataFormOutcome::Ready && form.variant != 0 && !VariantDerivesKey(form.variant) &&
      reading.listKeyText.empty()) {
    if (auto refused = RefusedListFile(files, folders))
      reading.form = {DataFormOutcome::ListFileLeadsOut, form.variant, std::move(*refused), {}};
  }
  return reading;
}

void StartArchiveReading(GameDataReading& reading, platform::GameFiles& files, const BuiltinKeys& keys) {
  const std::string keyText = ArchiveKeyTextForVariant(reading.form.variant, reading.listKeyText, keys);
  reading.preloads = std::make_unique<ArchivePreloads>(keyText, keys.paddingText);
  files.SetArchiveReading(reading.preloads->Opener(), reading.extension, keyText, true);
}

}  // namespace archive
