#include "data/archive/game_data_form.h"

#include <algorithm>
#include <vector>

#include "data/archive/archive_probe.h"
#include "data/archive/data_locator.h"
#include "platform/files/descriptors_run_out.h"
#include "platform/files/game_files.h"
#include "platform/files/folder_listing.h"
#include "platform/system/step_stops.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

bool IsArchiveVariant(int result) { return result >= 10 && result <= 1999; }

bool Refused(int variant) { return variant == kProbeNotArchive || variant == kProbeOtherVersion; }

// Files of the data folder whose names end in the extension, sorted by name
// so the scan does not depend on the order the system lists them in.
std::vector<std::string> ArchivesOfDataFolder(platform::GameFiles& files, const std::string& dataPath,
                                              const std::string& extension) {
  std::vector<std::string> names;
  const platform::NameEndings archives{extension};
  for (const platform::FolderEntry& entry :
       files.ListOnDisk(dataPath, &archives).value_or(std::vector<platform::FolderEntry>{})) {
    if (!entry.isFolder) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

GameDataForm ScanDataFolder(platform::GameFiles& files, const GameFolders& folders, std::string& archiveExtension) {
  LocateVizuData(files, kLocateInDataFolder, folders, archiveExtension);  // only its extension counts here
  GameDataForm form;
  std::string firstArchive;
  int firstVariant = 0;
  const std::string dataPath = folders.DataPath().string() + "/";
  for (const std::string& name : ArchivesOfDataFolder(files, dataPath, archiveExtension)) {
    // Start-up ends at once on a termination signal: what was probed so far
    // is never used.
    if (platform::StopBeforeStep(platform::StoppableWork::ArchiveScan)) break;
    const int result = ProbeArchiveFile(files, dataPath + name);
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

// No data: said as a link that is not followed where one stands at the data
// folder's name or the main archive's, as the want of a descriptor where
// the look could open nothing, else as missing data.
GameDataForm MissingData(const platform::GameFiles& files, const GameFolders& folders, const fs::path& mainArchive) {
  if (const auto link = files.RefusedLink(folders.DataPath().string()))
    return {DataFormOutcome::DataFolderLeadsOut, kProbeMissing, link->string(), {}};
  if (const auto link = files.RefusedLink(mainArchive.string()))
    return {DataFormOutcome::ArchiveLeadsOut, kProbeMissing, link->string(), {}};
  const std::string dataFolder = (folders.programFolder / folders.dataFolder).string();
  if (platform::DescriptorsRunOut(platform::kDescriptorsOfALook))
    return {DataFormOutcome::NoDescriptorLeft, kProbeMissing, dataFolder, {}};
  return {DataFormOutcome::Missing, kProbeMissing, dataFolder, {}};
}

}  // namespace

GameDataForm ProbeGameDataForm(platform::GameFiles& files, const GameFolders& folders, std::string& archiveExtension) {
  const fs::path mainArchive = folders.MainArchive(archiveExtension);
  const int result = ProbeArchiveFile(files, mainArchive.string());
  switch (result) {
    case kProbeMissing:
      return MissingData(files, folders, mainArchive);
    case kProbeUnknownVariant:
      return {DataFormOutcome::UnknownVariant, result, mainArchive.string(), {}};
    case kProbeFolder: {
      // Something of the data folder's name is there; a file is no folder.
      // Both looks are walks from the game folder, never looks at a path.
      const auto data = files.FindOnDisk(folders.DataPath().string());
      if (data && !files.OpenFolderOnDisk(folders.DataPath().string()))
        return {DataFormOutcome::DataFolderNotFolder, kProbeMissing, data->string(), {}};
      return ScanDataFolder(files, folders, archiveExtension);
    }
    default:
      return {
          Refused(result) ? DataFormOutcome::NotRecognised : DataFormOutcome::Ready, result, mainArchive.string(), {}};
  }
}

}  // namespace archive
