#pragma once
// Finds names on disk without regard to letter case. Where a folder holds
// several names that differ only in case, the name spelled exactly as asked
// wins; otherwise the first of them in byte order, so the result never
// depends on the order in which the system lists a folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/game_path.h"

namespace platform {

enum class EntryKind { Any, File, Folder };  // File: a regular file only

bool IsEntryOfKind(const std::filesystem::path& path, EntryKind kind);

// The name on disk in `folder` that matches `name`, of the given kind.
std::optional<std::string> FindEntryIgnoringCase(const std::filesystem::path& folder, std::string_view name,
                                                 EntryKind kind);

// A folder's names, read from disk once, for a search of many candidate
// names in the same folder: each look-up finds what FindEntryIgnoringCase
// finds, without listing the folder again. A folder that cannot be read
// holds no names.
class FolderNameIndex {
 public:
  explicit FolderNameIndex(std::filesystem::path folder);
  std::optional<std::string> Find(std::string_view name, EntryKind kind) const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> names_;
};

// The disk path of `parts` below `base`: every part but the last must be a
// folder, the last must be of `kind`.
std::optional<std::filesystem::path> ResolveIgnoringCase(const std::filesystem::path& base, const PathParts& parts,
                                                         EntryKind kind);

// The disk path of `parts` below `base` where the leading parts that exist
// (folders, and the last part as any entry) take their names from disk and
// the rest are kept as given.
std::filesystem::path ResolveExistingPrefix(const std::filesystem::path& base, const PathParts& parts);

// The same, asking `admit` about each step before it is looked up (the
// folder reached so far and the step's name as given): nullopt as soon as
// it refuses one.
using StepCheck = std::function<bool(const std::filesystem::path& folder, const std::string& name)>;
std::optional<std::filesystem::path> ResolveExistingPrefix(const std::filesystem::path& base, const PathParts& parts,
                                                           const StepCheck& admit);

}  // namespace platform
