#include "platform/files/path_lookup.h"

#include <algorithm>

#include "platform/files/name_case.h"

namespace platform {

namespace fs = std::filesystem;

bool IsEntryOfKind(const fs::path& path, EntryKind kind) {
  std::error_code error;
  const auto status = fs::status(path, error);
  if (error) return false;
  switch (kind) {
    case EntryKind::File:
      return fs::is_regular_file(status);
    case EntryKind::Folder:
      return fs::is_directory(status);
    case EntryKind::Any:
      return fs::exists(status);
  }
  return false;
}

namespace {

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

// Calls `visit` with each name of `folder` as on disk.
template <typename Visit>
void VisitFolderNames(const fs::path& folder, Visit&& visit) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    visit(it->path().filename().native());
}

// Keeps in `best` the name that matches `wanted` (folded) and is of `kind`,
// the first in byte order among them; `entry` is one name of the folder.
void KeepBestFoldedMatch(const fs::path& folder, const std::string& entry, const std::string& wanted, EntryKind kind,
                         std::optional<std::string>& best) {
  if (entry.size() != wanted.size() || (best && *best <= entry)) return;
  if (FoldNameCase(entry) != wanted || !IsEntryOfKind(folder / entry, kind)) return;
  best = entry;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const fs::path& folder, std::string_view name, EntryKind kind) {
  if (!IsPlainName(name)) return std::nullopt;
  const std::string exact(name);
  if (IsEntryOfKind(folder / exact, kind)) return exact;

  const std::string wanted = FoldNameCase(name);
  std::optional<std::string> best;
  VisitFolderNames(folder, [&](const std::string& entry) { KeepBestFoldedMatch(folder, entry, wanted, kind, best); });
  return best;
}

FolderNameIndex::FolderNameIndex(fs::path folder) : folder_(std::move(folder)) {
  VisitFolderNames(folder_, [&](const std::string& entry) { names_.push_back(entry); });
}

std::optional<std::string> FolderNameIndex::Find(std::string_view name, EntryKind kind) const {
  if (!IsPlainName(name)) return std::nullopt;
  const std::string exact(name);
  if (std::find(names_.begin(), names_.end(), exact) != names_.end() && IsEntryOfKind(folder_ / exact, kind))
    return exact;

  const std::string wanted = FoldNameCase(name);
  std::optional<std::string> best;
  for (const std::string& entry : names_) KeepBestFoldedMatch(folder_, entry, wanted, kind, best);
  return best;
}

std::optional<fs::path> ResolveIgnoringCase(const fs::path& base, const PathParts& parts, EntryKind kind) {
  fs::path resolved = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const auto name = FindEntryIgnoringCase(resolved, parts[i], last ? kind : EntryKind::Folder);
    if (!name) return std::nullopt;
    resolved /= *name;
  }
  if (parts.empty() && !IsEntryOfKind(resolved, kind)) return std::nullopt;
  return resolved;
}

fs::path ResolveExistingPrefix(const fs::path& base, const PathParts& parts) {
  return *ResolveExistingPrefix(base, parts, [](const fs::path&, const std::string&) { return true; });
}

std::optional<fs::path> ResolveExistingPrefix(const fs::path& base, const PathParts& parts, const StepCheck& admit) {
  fs::path resolved = base;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    if (!admit(resolved, parts[i])) return std::nullopt;
    const bool last = i + 1 == parts.size();
    const auto name = FindEntryIgnoringCase(resolved, parts[i], last ? EntryKind::Any : EntryKind::Folder);
    if (!name) break;
    resolved /= *name;
  }
  for (; i < parts.size(); ++i) resolved /= parts[i];
  return resolved;
}

}  // namespace platform
