#include "platform/files/path_lookup.h"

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

std::optional<std::string> FindEntryIgnoringCase(const fs::path& folder, std::string_view name, EntryKind kind) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\0", 2)) != name.npos) {
    return std::nullopt;
  }
  const std::string exact(name);
  if (IsEntryOfKind(folder / exact, kind)) return exact;

  const std::string wanted = FoldNameCase(name);
  std::optional<std::string> best;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().native();
    if (entry.size() != wanted.size() || (best && *best <= entry)) continue;
    if (FoldNameCase(entry) != wanted || !IsEntryOfKind(it->path(), kind)) continue;
    best = std::move(entry);
  }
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
  fs::path resolved = base;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const auto name = FindEntryIgnoringCase(resolved, parts[i], last ? EntryKind::Any : EntryKind::Folder);
    if (!name) break;
    resolved /= *name;
  }
  for (; i < parts.size(); ++i) resolved /= parts[i];
  return resolved;
}

}  // namespace platform
