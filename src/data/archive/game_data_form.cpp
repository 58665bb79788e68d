#include "data/archive/game_data_form.h"

#include <algorithm>
#include <vector>

#include "data/archive/archive_probe.h"
#include "data/archive/data_locator.h"
#include "platform/files/name_case.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

bool IsArchiveVariant(int result) { return result >= 10 && result <= 1999; }

bool Refused(int variant) { return variant == kProbeNotArchive || variant == kProbeOtherVersion; }

// Files of the data folder whose names end in the extension, sorted by name
// so the scan does not depend on the order the system lists them in.
std::vector<std::string> ArchivesOfDataFolder(const fs::path& dataPath, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string wanted = platform::FoldNameCase(extension);
  for (const auto& entry : fs::directory_iterator(dataPath, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= wanted.size()) continue;
    if (platform::FoldNameCase(name.substr(name.size() - wanted.size())) != wanted) continue;
    if (entry.is_regular_file(error)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

GameDataForm ScanDataFolder(const GameFolders& folders, std::string& archiveExtension) {
  LocateVizuData(kLocateInDataFolder, folders, archiveExtension);  // only its extension counts here
  GameDataForm form;
  std::string firstArchive;
  int firstVariant = 0;
  for (const std::string& name : ArchivesOfDataFolder(folders.DataPath(), archiveExtension)) {
    const int result = ProbeArchiveFile(folders.DataPath() / name);
    const std::string archive = folders.dataFolder + name;
    if (IsArchiveVariant(result)) {
      if (firstVariant != 0 && firstVariant != result) {
        return {DataFormOutcome::Mixed, result, archive, firstArchive};
      }
      firstVariant = result;
      firstArchive = archive;
    } else if (result == kProbeUnknownVariant) {
      return {DataFormOutcome::ScanUnknownVariant, result, archive, {}};
    } else if (result == kProbeOtherVersion) {
      return {DataFormOutcome::ScanTooOld, result, archive, {}};
    }
    form.variant = result;
    form.archive = archive;
  }
  if (Refused(form.variant)) form.outcome = DataFormOutcome::NotRecognised;
  return form;
}

}  // namespace

GameDataForm ProbeGameDataForm(const GameFolders& folders, std::string& archiveExtension) {
  const fs::path mainArchive = folders.MainArchive(archiveExtension);
  const int result = ProbeArchiveFile(mainArchive);
  switch (result) {
    case kProbeMissing:
      return {DataFormOutcome::Missing, result, (folders.programFolder / folders.dataFolder).string(), {}};
    case kProbeUnknownVariant:
      return {DataFormOutcome::UnknownVariant, result, mainArchive.string(), {}};
    case kProbeFolder:
      return ScanDataFolder(folders, archiveExtension);
    default:
      return {
          Refused(result) ? DataFormOutcome::NotRecognised : DataFormOutcome::Ready, result, mainArchive.string(), {}};
  }
}

}  // namespace archive
