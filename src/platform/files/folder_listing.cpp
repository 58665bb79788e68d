#include "platform/files/folder_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "platform/files/folder_confinement.h"
#include "platform/files/name_case.h"

namespace platform {

namespace fs = std::filesystem;

std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const fs::path& folder, const FolderConfinement* confinement) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<FolderEntry> entries;
  for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    if (confinement && it->is_symlink(linkError) && confinement->IsLinkLeaving(it->path())) continue;
    // One look at each entry gives both its kind and its size, so that a
    // folder of many files costs one system call per file.
    struct stat status {};
    if (::stat(it->path().c_str(), &status) != 0) continue;
    FolderEntry entry{it->path().filename().native(), S_ISDIR(status.st_mode), 0};
    if (!entry.isFolder) {
      if (!S_ISREG(status.st_mode)) continue;  // pipes, sockets, devices: nothing the game can read
      entry.size = static_cast<int64_t>(status.st_size);
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

std::vector<FolderEntry> MergeFolderEntries(const std::vector<FolderEntry>& preferred,
                                            const std::vector<FolderEntry>& other) {
  struct Keyed {
    std::string folded;
    FolderEntry entry;
  };
  std::vector<Keyed> merged;
  std::unordered_set<std::string> seen;
  for (const auto* list : {&preferred, &other}) {
    for (const auto& entry : *list) {
      std::string folded = FoldNameCase(entry.name);
      if (seen.insert(folded).second) merged.push_back({std::move(folded), entry});
    }
  }
  std::sort(merged.begin(), merged.end(), [](const Keyed& a, const Keyed& b) { return a.folded < b.folded; });
  std::vector<FolderEntry> result;
  result.reserve(merged.size());
  for (auto& keyed : merged) result.push_back(std::move(keyed.entry));
  return result;
}

}  // namespace platform
