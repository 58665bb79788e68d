/*
 * Finds the list file among the candidate names, decodes it and settles the key text and archive
 * extension. LocateVizuData drives this: the mode picks the folder, FindListFile chooses a path,
 * ReadListFile decodes it, and the list's key source then decides where the key text comes from.
 * ListedArchiveExtension runs the same two helpers on the program folder but stops at the
 * extension. RefusedListFile tries the same names there without opening a list.
 */
#include "data/archive/data_locator.h"

#include <vector>

#include "data/archive/archive_probe.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "data/archive/scrambled_file.h"
#include "platform/files/file_stream.h"
#include "platform/files/game_files.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBaseNames[] = {"Vizu", "List", "Data2", "VizuFile", "BasicData2"};
constexpr const char* kExtensions[] = {".tesk", ".data", ".pak", ".bin", ".assets", ".content", ".res", ".resource"};

constexpr size_t kLongestListFile = kScrambledHeaderSize + kMaxScrambledBody;

// Built at the first call and kept from then on. The order is the search order: Vizu.tesk,
// Vizu.data and so on to Vizu.resource, then List.tesk.
const std::vector<std::string>& CandidateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const char* base : kBaseNames) {
      for (const char* extension : kExtensions) all.push_back(std::string(base) + extension);
    }
    return all;
  }();
  return names;
}

// The game path of a folder, ending in "/", to which names are appended.
std::string FolderGamePath(const fs::path& folder) {
  std::string path = folder.string();
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The folder is listed once for all forty candidate names.
std::optional<std::string> FindListFile(platform::GameFiles& files, const fs::path& folder) {
  const std::string folderPath = FolderGamePath(folder);
  for (const fs::path& found : files.FindEachOnDisk(folderPath, CandidateNames(), platform::EntryKind::File)) {
    const std::string gamePath = folderPath + found.filename().string();
    // Any probe result but kProbeNotArchive, kProbeOtherVersion included, passes the name over, so
    // an archive under a candidate name does not end the search.
    if (ProbeArchiveFile(files, gamePath) == kProbeNotArchive) return gamePath;
  }
  return std::nullopt;
}

std::optional<ListFile> ReadListFile(platform::GameFiles& files, const std::string& gamePath) {
  const auto stream = files.OpenLooseFile(gamePath);
  // A list file is small; anything longer is not one of ours.
  if (!stream || stream->Size() > static_cast<int64_t>(kLongestListFile)) return std::nullopt;
  // One byte over the limit, so a file that grew after the size check gives a read above
  // kLongestListFile and is refused, not cut short.
  std::vector<uint8_t> bytes(kLongestListFile + 1);
  const int64_t read = stream->ReadAt(0, bytes.data(), static_cast<int64_t>(bytes.size()));
  if (read < 0 || read > static_cast<int64_t>(kLongestListFile)) return std::nullopt;
  bytes.resize(static_cast<size_t>(read));
  return DecodeListFile(bytes);
}

// A regular file, opened in the walk that finds it: nothing is looked at by
// its path afterwards.
bool MainArchiveExists(platform::GameFiles& files, const GameFolders& folders, const std::string& extension) {
  return files.OpenLooseFile(folders.MainArchive(extension).string()) != nullptr;
}

}  // namespace

std::string LocateVizuData(platform::GameFiles& files, int mode, const GameFolders& folders,
                           std::string& archiveExtension) {
  if (mode != kLocateInProgramFolder && mode != kLocateInDataFolder) return {};
  const fs::path folder = mode == kLocateInProgramFolder ? folders.programFolder : folders.DataPath();
  const auto path = FindListFile(files, folder);
  if (!path) return {};
  const auto list = ReadListFile(files, *path);
  if (!list) return {};
  // Comes before the switch because MainArchiveExists below must look under the extension just
  // read.
  if (!list->extension.empty()) archiveExtension = list->extension;
  switch (list->keySource) {
    case ListKeySource::List:
      return list->keyText;
    case ListKeySource::Installation: {
      // A key text read from the installation file wins over the list's own, which serves only
      // when that read gives nothing.
      const auto installed = ReadInstallationFile(files, folders);
      if (installed) return *installed;
      LoadInstallationFile(files, folders, list->keyText);  // made for the next start
      return list->keyText;
    }
    case ListKeySource::ProgramFolder:
      if (mode == kLocateInDataFolder && MainArchiveExists(files, folders, archiveExtension)) {
        std::string ignored = archiveExtension;
        // The program folder's answer replaces this list's key text, even when it is empty. Its
        // extension lands in a copy, so the caller keeps the one set above. The mode passed fails
        // the test above, so the call nests only once.
        return LocateVizuData(files, kLocateInProgramFolder, folders, ignored);
      }
      return list->keyText;
  }
  return {};
}

std::optional<std::string> RefusedListFile(const platform::GameFiles& files, const GameFolders& folders) {
  const std::string folderPath = FolderGamePath(folders.programFolder);
  for (const std::string& name : CandidateNames()) {
    if (files.IsRefusedLink(folderPath + name)) return folderPath + name;
  }
  return std::nullopt;
}

std::string ListedArchiveExtension(platform::GameFiles& files, const GameFolders& folders,
                                   const std::string& fallback) {
  const auto path = FindListFile(files, folders.programFolder);
  const auto list = path ? ReadListFile(files, *path) : std::nullopt;
  return list && !list->extension.empty() ? list->extension : fallback;
}

}  // namespace archive
