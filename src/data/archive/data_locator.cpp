#include "data/archive/data_locator.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "data/archive/archive_probe.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "data/archive/scrambled_file.h"
#include "platform/files/path_lookup.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBaseNames[] = {"Vizu", "List", "Data2", "VizuFile", "BasicData2"};
constexpr const char* kExtensions[] = {".tesk", ".data", ".pak", ".bin", ".assets", ".content", ".res", ".resource"};

constexpr size_t kLongestListFile = kScrambledHeaderSize + kMaxScrambledBody;

// The folder is listed once for all forty candidate names.
std::optional<fs::path> FindListFile(const fs::path& folder) {
  const platform::FolderNameIndex names(folder);
  for (const char* base : kBaseNames) {
    for (const char* extension : kExtensions) {
      const auto name = names.Find(std::string(base) + extension, platform::EntryKind::File);
      if (name && ProbeArchiveFile(folder / *name) == kProbeNotArchive) return folder / *name;
    }
  }
  return std::nullopt;
}

std::optional<ListFile> ReadListFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // A list file is small; anything longer is not one of ours.
  std::vector<char> bytes(kLongestListFile + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > kLongestListFile) return std::nullopt;
  return DecodeListFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

std::string LocateVizuData(int mode, const GameFolders& folders, std::string& archiveExtension) {
  if (mode != kLocateInProgramFolder && mode != kLocateInDataFolder) return {};
  const fs::path folder = mode == kLocateInProgramFolder ? folders.programFolder : folders.DataPath();
  const auto path = FindListFile(folder);
  if (!path) return {};
  const auto list = ReadListFile(*path);
  if (!list) return {};
  if (!list->extension.empty()) archiveExtension = list->extension;
  switch (list->keySource) {
    case ListKeySource::List:
      return list->keyText;
    case ListKeySource::Installation: {
      const auto installed = ReadInstallationFile(folders);
      if (installed) return *installed;
      LoadInstallationFile(folders, list->keyText);  // made for the next start
      return list->keyText;
    }
    case ListKeySource::ProgramFolder:
      if (mode == kLocateInDataFolder &&
          platform::IsEntryOfKind(folders.MainArchive(archiveExtension), platform::EntryKind::File)) {
        std::string ignored = archiveExtension;
        return LocateVizuData(kLocateInProgramFolder, folders, ignored);
      }
      return list->keyText;
  }
  return {};
}

std::string ListedArchiveExtension(const GameFolders& folders, const std::string& fallback) {
  const auto path = FindListFile(folders.programFolder);
  const auto list = path ? ReadListFile(*path) : std::nullopt;
  return list && !list->extension.empty() ? list->extension : fallback;
}

}  // namespace archive
