#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "platform/files/folder_confinement.h"
#include "platform/files/name_case.h"

namespace platform {

namespace fs = std::filesystem;

NameEndings::NameEndings(std::initializer_list<std::string_view> endings) {
  for (std::string_view ending : endings) folded_.push_back(FoldNameCase(ending));
}

bool NameEndings::Keeps(std::string_view name) const {
  for (const std::string& ending : folded_) {
    if (name.size() > ending.size() && FoldNameCase(name.substr(name.size() - ending.size())) == ending) return true;
  }
  return false;
}

std::optional<FolderEntry> LookAtListedEntry(int folder, const fs::path& folderPath, std::string_view name,
                                             unsigned char type, const FolderConfinement* confinement) {
  if (type == DT_DIR) return FolderEntry{std::string(name), true, 0};
  if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) return std::nullopt;  // pipes, sockets, devices
  const std::string own(name);
  struct stat status {};
  // The name itself first, never through a link, so that a link is always
  // judged before anything it leads to is looked at.
  if (type != DT_LNK) {
    if (::fstatat(folder, own.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISLNK(status.st_mode)) type = DT_LNK;
  }
  if (type == DT_LNK) {
    if (confinement && confinement->IsLinkLeaving(folderPath / own)) return std::nullopt;
    if (::fstatat(folder, own.c_str(), &status, 0) != 0) return std::nullopt;
  }
  if (S_ISDIR(status.st_mode)) return FolderEntry{own, true, 0};
  if (!S_ISREG(status.st_mode)) return std::nullopt;  // nothing the game can read
  return FolderEntry{own, false, static_cast<int64_t>(status.st_size)};
}

std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const fs::path& folder, const FolderConfinement* confinement,
                                                         const NameEndings* keep) {
  DIR* listed = ::opendir(folder.c_str());
  if (listed == nullptr) return std::nullopt;
  std::vector<FolderEntry> entries;
  for (;;) {
    const dirent* found = ::readdir(listed);
    if (found == nullptr) break;
    const std::string_view name = found->d_name;
    if (name == "." || name == ".." || (keep && !keep->Keeps(name))) continue;
    if (auto entry = LookAtListedEntry(::dirfd(listed), folder, name, found->d_type, confinement))
      entries.push_back(std::move(*entry));
  }
  ::closedir(listed);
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
