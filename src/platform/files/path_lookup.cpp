/*
 * Matches names by their folded spelling and asks the file system for the kind of each candidate.
 * A single look-up tries the exact spelling first and lists the folder only when that fails, while
 * FolderNameIndex lists once and answers from its map, still checking kinds on disk.
 * ResolveIgnoringCase repeats the single look-up part by part, each step starting in the folder
 * the step before it found.
 */
#include "platform/files/path_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/files/folder_handle.h"

#include "platform/files/name_case.h"

namespace platform {

namespace fs = std::filesystem;

bool IsEntryOfKind(const fs::path& path, EntryKind kind) {
  std::error_code error;
  // Follows links, so a link counts as the kind of its target, and one whose target is gone
  // matches no kind, not even Any.
  const auto status = fs::status(path, error);
  return !error && IsStatusOfKind(status, kind);
}

bool IsStatusOfKind(const fs::file_status& status, EntryKind kind) {
  switch (kind) {
    case EntryKind::File:
      return fs::is_regular_file(status);
    case EntryKind::Folder:
      return fs::is_directory(status);
    case EntryKind::Other:
      return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
    case EntryKind::Any:
      return fs::exists(status);
  }
  return false;
}

bool IsPlainName(std::string_view name) {
  // The length 2 is given because a view made from the bare literal would end before the NUL.
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == name.npos;
}

namespace {

// Calls `visit` with each name of `folder` as on disk.
template <typename Visit>
void VisitFolderNames(const fs::path& folder, Visit&& visit) {
  std::error_code error;
  // An error part way ends the loop, but names visited before it still count.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    visit(it->path().filename().native());
}

// Calls `visit` with each name of the folder held open as `folder`, read
// through a descriptor of its own.
template <typename Visit>
void VisitFolderNames(const FolderHandle& folder, Visit&& visit) {
  // Opened anew, not duplicated: a duplicate shares its read position with the original, so a
  // second listing would start where the first stopped.
  const int listed = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  // On success the stream owns the descriptor and closedir closes it; only the failure branch
  // closes it by hand.
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  for (const dirent* entry; (entry = ::readdir(entries)) != nullptr;) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") visit(name);
  }
  ::closedir(entries);
}

// The names that `forEachName` offers (it calls its argument with each)
// that match `name` without regard to case, in byte order.
template <typename ForEachName>
std::vector<std::string> SortedMatches(std::string_view name, ForEachName&& forEachName) {
  const std::string wanted = FoldNameCase(name);
  std::vector<std::string> matches;
  forEachName([&](const std::string& entry) {
    // Folding keeps the length in bytes, so the cheap size test rules out most names before they
    // are folded.
    if (entry.size() == wanted.size() && FoldNameCase(entry) == wanted) matches.push_back(entry);
  });
  std::sort(matches.begin(), matches.end());
  return matches;
}

}  // namespace

std::vector<std::string> NamesMatchingIgnoringCase(const fs::path& folder, std::string_view name) {
  return SortedMatches(name, [&](const auto& visit) { VisitFolderNames(folder, visit); });
}

std::vector<std::string> NamesMatchingIgnoringCase(const FolderHandle& folder, std::string_view name) {
  return SortedMatches(name, [&](const auto& visit) { VisitFolderNames(folder, visit); });
}

std::optional<std::string> FirstOfKind(const fs::path& folder, const std::vector<std::string>& names, EntryKind kind) {
  for (const std::string& name : names) {
    if (IsEntryOfKind(folder / name, kind)) return name;
  }
  return std::nullopt;
}

std::optional<std::string> FindEntryIgnoringCase(const fs::path& folder, std::string_view name, EntryKind kind) {
  if (!IsPlainName(name)) return std::nullopt;
  const std::string exact(name);
  if (IsEntryOfKind(folder / exact, kind)) return exact;
  // Also reached when the exact name exists but is of another kind: asked for a folder "Save"
  // beside a file "Save" and a folder "SAVE", this returns "SAVE".
  return FirstOfKind(folder, NamesMatchingIgnoringCase(folder, name), kind);
}

FolderNameIndex::FolderNameIndex(fs::path folder) : folder_(std::move(folder)) {
  VisitFolderNames(folder_, [&](const std::string& entry) { byFolded_.emplace(FoldNameCase(entry), entry); });
}

FolderNameIndex::FolderNameIndex(const FolderHandle& handle, fs::path folder) : folder_(std::move(folder)) {
  VisitFolderNames(handle, [&](const std::string& entry) { byFolded_.emplace(FoldNameCase(entry), entry); });
}

std::optional<std::string> FolderNameIndex::Find(std::string_view name, EntryKind kind) const {
  if (!IsPlainName(name)) return std::nullopt;
  const std::vector<std::string> matches = Matching(name);
  const std::string exact(name);
  // The binary search relies on the order Matching returns. Only a name listed when the index was
  // built can be found, but its kind is read from disk now.
  if (std::binary_search(matches.begin(), matches.end(), exact) && IsEntryOfKind(folder_ / exact, kind)) return exact;
  return FirstOfKind(folder_, matches, kind);
}

std::vector<std::string> FolderNameIndex::Matching(std::string_view name) const {
  std::vector<std::string> matches;
  const auto [first, last] = byFolded_.equal_range(FoldNameCase(name));
  for (auto it = first; it != last; ++it) matches.push_back(it->second);
  // The map keeps equal keys in no particular order, so the sort is what makes the choice
  // repeatable.
  std::sort(matches.begin(), matches.end());
  return matches;
}

std::optional<fs::path> ResolveIgnoringCase(const fs::path& base, const PathParts& parts, EntryKind kind) {
  fs::path resolved = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    // Each step settles on one name and never goes back: with folders "DATA" and "Data", asking
    // for "data/x" looks only in "DATA", even if "x" lies in "Data".
    const auto name = FindEntryIgnoringCase(resolved, parts[i], last ? kind : EntryKind::Folder);
    if (!name) return std::nullopt;
    resolved /= *name;
  }
  // With no parts the loop checks nothing, so the base itself must be of the kind.
  if (parts.empty() && !IsEntryOfKind(resolved, kind)) return std::nullopt;
  return resolved;
}

}  // namespace platform
