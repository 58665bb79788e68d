/*
 * Lists the entries of a disk folder and merges two such lists into one. Each listing runs through
 * one reader that takes the names, drops those the caller does not keep, and hands links to a
 * `follow` function; the confined and the plain listing differ only in how they open the folder
 * and in that function. An entry that cannot be looked at is left out, while a folder that cannot
 * be opened makes the whole listing nullopt.
 */
#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "platform/files/folder_confinement.h"
#include "platform/files/name_case.h"

namespace platform {

namespace fs = std::filesystem;

// Folded once here, so that Keeps folds only the end of each name. An empty list keeps no name; a
// caller that wants them all passes a null `keep` instead.
NameEndings::NameEndings(std::initializer_list<std::string_view> endings) {
  for (std::string_view ending : endings) folded_.push_back(FoldNameCase(ending));
}

bool NameEndings::Keeps(std::string_view name) const {
  for (const std::string& ending : folded_) {
    // The lengths are compared first, so the subtraction cannot wrap below zero. With the ending
    // ".txt", "A.TXT" (5 bytes against 4) has its last 4 compared and is kept, while ".txt" alone
    // is dropped.
    if (name.size() > ending.size() && FoldNameCase(name.substr(name.size() - ending.size())) == ending) return true;
  }
  return false;
}

namespace {

// The entry `name` of the open folder `folder` (whose listing gave it the
// type `type`), as the listing gives it; nullopt for what it leaves out.
std::optional<FolderEntry> LookAtEntry(int folder, std::string_view name, unsigned char type,
                                       const std::function<std::optional<FolderEntry>(const std::string&)>& follow) {
  if (type == DT_DIR) return FolderEntry{std::string(name), true, 0};
  if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) return std::nullopt;  // pipes, sockets, devices
  const std::string own(name);
  struct stat status {};
  // The name itself first, never through a link, so that a link is always
  // judged before anything it leads to is looked at.
  if (type != DT_LNK) {
    // An entry removed since the listing named it fails here and is left out; the listing goes on.
    if (::fstatat(folder, own.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    // Reached with DT_UNKNOWN, or when a link has replaced the file since the listing.
    if (S_ISLNK(status.st_mode)) type = DT_LNK;
  }
  if (type == DT_LNK) return follow(own);
  if (S_ISDIR(status.st_mode)) return FolderEntry{own, true, 0};
  if (!S_ISREG(status.st_mode)) return std::nullopt;  // nothing the game can read
  return FolderEntry{own, false, static_cast<int64_t>(status.st_size)};
}

// The entries of the folder open as `folder` (read through a descriptor of
// its own), links met given to `follow`.
std::optional<std::vector<FolderEntry>> ListOpenFolder(
    int folder, const NameEndings* keep, const std::function<std::optional<FolderEntry>(const std::string&)>& follow) {
  // Opening "." anew gives a read position of its own and a descriptor that closedir may close,
  // while the caller's stays open and unmoved.
  const int listedDescriptor = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listedDescriptor < 0) return std::nullopt;
  DIR* listed = ::fdopendir(listedDescriptor);
  // fdopendir takes the descriptor over only when it succeeds, so on failure it is still ours to
  // close.
  if (listed == nullptr) {
    ::close(listedDescriptor);
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  for (;;) {
    const dirent* found = ::readdir(listed);
    if (found == nullptr) break;
    const std::string_view name = found->d_name;
    if (name == "." || name == ".." || (keep && !keep->Keeps(name))) continue;
    // `name` points into readdir's buffer, which the next call may overwrite; the entry holds a
    // copy.
    if (auto entry = LookAtEntry(folder, name, found->d_type, follow)) entries.push_back(std::move(*entry));
  }
  ::closedir(listed);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace

namespace {

// How a confined listing looks at a link of `folder`: followed as the
// confinement follows links, left out where it leaves or leads nowhere.
std::function<std::optional<FolderEntry>(const std::string&)> FollowConfined(const ConfinedFolder& folder,
                                                                             const FolderConfinement& confinement) {
  // Holds both arguments by reference, so the function must not outlive them.
  return [&folder, &confinement](const std::string& name) -> std::optional<FolderEntry> {
    const ConfinedEntry entry = confinement.Reach(folder, name, Hold::Nothing);
    if (entry.outcome != ConfinedStep::Outcome::Found) return std::nullopt;
    if (entry.kind == OwnKind::Folder) return FolderEntry{name, true, 0};
    if (entry.kind != OwnKind::File) return std::nullopt;
    return FolderEntry{name, false, entry.size};
  };
}

}  // namespace

std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const ConfinedFolder& folder,
                                                         const FolderConfinement& confinement,
                                                         const NameEndings* keep) {
  return ListOpenFolder(folder.handle.fd(), keep, FollowConfined(folder, confinement));
}

std::optional<FolderEntry> LookAtListedEntry(const ConfinedFolder& folder, const FolderConfinement& confinement,
                                             std::string_view name, unsigned char type) {
  return LookAtEntry(folder.handle.fd(), name, type, FollowConfined(folder, confinement));
}

std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const fs::path& folder, const FolderConfinement* confinement,
                                                         const NameEndings* keep) {
  if (confinement) {
    const auto open = confinement->OpenFolder(folder);
    return open ? ListFolderOnDisk(*open, *confinement, keep) : std::nullopt;
  }
  const auto open = FolderHandle::Open(folder);
  if (!open) return std::nullopt;
  return ListOpenFolder(open->fd(), keep, [&](const std::string& name) -> std::optional<FolderEntry> {
    struct stat status {};
    // The flag 0 follows the link wherever it leads; one that leads nowhere fails here and is left
    // out.
    if (::fstatat(open->fd(), name.c_str(), &status, 0) != 0) return std::nullopt;
    if (S_ISDIR(status.st_mode)) return FolderEntry{name, true, 0};
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return FolderEntry{name, false, static_cast<int64_t>(status.st_size)};
  });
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
      // `insert` tells whether the folded name is new. As `preferred` is walked first, its
      // "Map.txt" shuts out a "MAP.TXT" of `other`, and the spelling, kind and size all come from
      // the entry kept.
      if (seen.insert(folded).second) merged.push_back({std::move(folded), entry});
    }
  }
  // The folded names are all different by now, so the order does not hang on a stable sort.
  std::sort(merged.begin(), merged.end(), [](const Keyed& a, const Keyed& b) { return a.folded < b.folded; });
  std::vector<FolderEntry> result;
  result.reserve(merged.size());
  for (auto& keyed : merged) result.push_back(std::move(keyed.entry));
  return result;
}

}  // namespace platform
