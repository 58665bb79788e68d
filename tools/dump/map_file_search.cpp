/*
 * Collects the paths of a game's map files by walking the folder listings from the data folder
 * down. CollectMapFiles calls itself for each subfolder and appends to one shared list, which
 * FindMapFiles sorts once the walk is over.
 */
#include "dump/map_file_search.h"

#include <algorithm>
#include <string_view>

#include "platform/files/name_case.h"

namespace builder {
namespace {

constexpr std::string_view kMapExtension = ".mps";

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
  // The ending must be shorter than the name, which keeps the subtraction from wrapping and
  // refuses a bare ending: "a.mps" matches, ".mps" does not.
  return name.size() > ending.size() && platform::NamesMatchIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

bool HoldsNameIgnoringCase(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& other) { return platform::NamesMatchIgnoringCase(other, name); });
}

// Adds the map files of `folder` (ending in "/") and of every folder below it.
void CollectMapFiles(platform::GameFiles& files, const std::string& folder, const std::string& archiveExtension,
                     std::vector<std::string>& maps) {
  const std::vector<platform::FolderEntry> entries = files.List(folder);
  std::vector<std::string> subfolders;
  // Listed folders are gathered before any file is looked at, so an archive named like one of them
  // is recognised wherever it stands in the listing.
  for (const platform::FolderEntry& entry : entries)
    if (entry.isFolder) subfolders.push_back(entry.name);
  for (const platform::FolderEntry& entry : entries) {
    if (entry.isFolder) continue;
    if (EndsWithIgnoringCase(entry.name, kMapExtension)) {
      // An extension of one character or none turns the archive lookup off.
      maps.push_back(folder + entry.name);
    } else if (archiveExtension.size() > 1 && EndsWithIgnoringCase(entry.name, archiveExtension)) {
      const std::string standsFor = entry.name.substr(0, entry.name.size() - archiveExtension.size());
      // Comparing without case keeps a folder from being walked twice, which would list its maps
      // twice: beside a folder "map", an archive called "Map" plus the extension adds nothing.
      // Names added here count for later files too.
      if (!HoldsNameIgnoringCase(subfolders, standsFor) && files.FolderExists(folder + standsFor))
        subfolders.push_back(standsFor);
    }
  }
  for (const std::string& subfolder : subfolders) CollectMapFiles(files, folder + subfolder + "/", archiveExtension, maps);
}

}  // namespace

std::vector<std::string> FindMapFiles(platform::GameFiles& files, const std::string& dataFolder,
                                      const std::string& archiveExtension) {
  std::vector<std::string> maps;
  CollectMapFiles(files, dataFolder, archiveExtension, maps);
  // Paths equal but for case are put in the order of their bytes, so the
  // order never depends on the order of a listing.
  std::sort(maps.begin(), maps.end(), [](const std::string& a, const std::string& b) {
    // Folding puts "a.mps" before "B.mps", where plain byte order would put the capital first.
    const std::string foldedA = platform::FoldNameCase(a);
    const std::string foldedB = platform::FoldNameCase(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
  });
  return maps;
}

}  // namespace builder
