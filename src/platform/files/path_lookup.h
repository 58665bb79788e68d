#pragma once
// Finds names on disk without regard to letter case. Where a folder holds
// several names that differ only in case, the name spelled exactly as asked
// wins; otherwise the first of them in byte order, so the result never
// depends on the order in which the system lists a folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/game_path.h"

namespace platform {
class FolderHandle;
}

namespace platform {

// File: a regular file only; Other: what is neither a regular file nor a
// folder (a named pipe, a device, a socket).
enum class EntryKind { Any, File, Folder, Other };

bool IsEntryOfKind(const std::filesystem::path& path, EntryKind kind);
bool IsStatusOfKind(const std::filesystem::file_status& status, EntryKind kind);

// False for names that cannot be one step of a path: empty, "." and "..",
// and names holding "/" or a NUL byte.
bool IsPlainName(std::string_view name);

// The names of `folder` that match `name` without regard to case (the name
// as spelled included, when it is there), in byte order; none when the
// folder cannot be read.
std::vector<std::string> NamesMatchingIgnoringCase(const std::filesystem::path& folder, std::string_view name);
// The same for a folder held open.
std::vector<std::string> NamesMatchingIgnoringCase(const FolderHandle& folder, std::string_view name);

// The first of `names` (in byte order) that is an entry of `folder` of the
// given kind.
std::optional<std::string> FirstOfKind(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                       EntryKind kind);

// The name on disk in `folder` that matches `name`, of the given kind.
std::optional<std::string> FindEntryIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                                 EntryKind kind);

// A folder's names, read from disk once and kept by their folded spelling,
// for a search of many candidate names in the same folder: each look-up
// finds what FindEntryIgnoringCase finds at the cost of a hash look-up (and
// a look at the names it finds), without listing the folder again. A folder
// that cannot be read holds no names.
class FolderNameIndex {
 public:
  explicit FolderNameIndex(std::filesystem::path folder);
  // The names of the folder held open as `handle`, whose path is `folder`.
  FolderNameIndex(const FolderHandle& handle, std::filesystem::path folder);
  std::optional<std::string> Find(std::string_view name, EntryKind kind) const;
  // The names that match `name` without regard to case, in byte order.
  std::vector<std::string> Matching(std::string_view name) const;
  const std::filesystem::path& folder() const { return folder_; }
  size_t size() const { return byFolded_.size(); }

 private:
  std::filesystem::path folder_;
  std::unordered_multimap<std::string, std::string> byFolded_;  // folded name, name on disk
};

// The disk path of `parts` below `base`: every part but the last must be a
// folder, the last must be of `kind`. Links are followed wherever they lead;
// FolderConfinement finds paths of the game's names.
std::optional<std::filesystem::path> ResolveIgnoringCase(const std::filesystem::path& base, const PathParts& parts,
                                                         EntryKind kind);

}  // namespace platform
