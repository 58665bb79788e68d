#include "platform/files/archive_mounts.h"

#include <exception>

#include "platform/files/path_lookup.h"

namespace platform {

namespace fs = std::filesystem;

void ArchiveMounts::Configure(ArchiveOpener opener, std::string extension, std::string key) {
  if (!extension.empty() && extension.front() != '.') extension.insert(extension.begin(), '.');
  // A bare "." would make every file stand for a folder named like it.
  opener_ = extension.size() > 1 ? std::move(opener) : nullptr;
  extension_ = std::move(extension);
  key_ = std::move(key);
  opened_.clear();
  openError_.clear();
}

std::optional<ArchiveMounts::Hit> ArchiveMounts::FindFile(const fs::path& gameFolder, const PathParts& parts) {
  std::optional<Hit> hit;
  VisitArchivesAlong(gameFolder, parts, false, [&](ArchiveSource& archive, const std::string& rest) {
    if (!archive.FileSize(rest)) return false;
    hit = Hit{&archive, rest};
    return true;
  });
  return hit;
}

bool ArchiveMounts::HasFolder(const fs::path& gameFolder, const PathParts& parts) {
  return VisitArchivesAlong(gameFolder, parts, true, [](ArchiveSource& archive, const std::string& rest) {
    return rest.empty() || archive.FolderExists(rest);
  });
}

std::optional<std::vector<FolderEntry>> ArchiveMounts::List(const fs::path& gameFolder, const PathParts& parts) {
  std::optional<std::vector<FolderEntry>> entries;
  VisitArchivesAlong(gameFolder, parts, true, [&](ArchiveSource& archive, const std::string& rest) {
    if (!rest.empty() && !archive.FolderExists(rest)) return false;
    if (!entries) entries.emplace();
    for (auto& entry : archive.List(rest)) {
      if (!entry.name.empty()) entries->push_back(std::move(entry));
    }
    return true;
  });
  return entries;
}

bool ArchiveMounts::VisitArchivesAlong(const fs::path& gameFolder, const PathParts& parts, bool includeWhole,
                                       const Visitor& visit) {
  if (!Enabled() || parts.empty()) return false;
  const size_t deepest = includeWhole ? parts.size() : parts.size() - 1;
  // The disk folders that hold the candidate archives: the game folder, then
  // each folder on the path as far as it exists on disk.
  std::vector<fs::path> holders{gameFolder};
  while (holders.size() < deepest) {
    const auto name = FindEntryIgnoringCase(holders.back(), parts[holders.size() - 1], EntryKind::Folder);
    if (!name) break;
    holders.push_back(holders.back() / *name);
  }
  // The shallowest archive that opens is the one that holds the path: a file
  // it lacks is never looked for in a deeper archive.
  for (size_t depth = 1; depth <= std::min(deepest, holders.size()); ++depth) {
    const auto file = FindEntryIgnoringCase(holders[depth - 1], parts[depth - 1] + extension_, EntryKind::File);
    if (!file) continue;
    if (ArchiveSource* archive = OpenArchive(holders[depth - 1] / *file)) return visit(*archive, JoinParts(parts, depth));
  }
  return false;
}

ArchiveSource* ArchiveMounts::OpenArchive(const fs::path& file) {
  const auto known = opened_.find(file.native());
  if (known != opened_.end()) return known->second.get();
  std::string error;
  std::unique_ptr<ArchiveSource> archive;
  try {
    archive = opener_(file, key_, error);
  } catch (const std::exception& failure) {
    // A reader that throws on damaged input must not take the game down.
    archive.reset();
    error = failure.what();
  }
  if (!archive) openError_ = "cannot open archive " + file.native() + (error.empty() ? "" : ": " + error);
  return (opened_[file.native()] = std::move(archive)).get();
}

}  // namespace platform
