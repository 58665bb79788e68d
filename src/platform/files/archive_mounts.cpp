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

std::optional<ArchiveMounts::Hit> ArchiveMounts::FindFile(const FolderConfinement& confinement,
                                                          const fs::path& gameFolder, const PathParts& parts) {
  std::optional<Hit> found;
  VisitArchivesAlong(confinement, gameFolder, parts, false, [&](const Hit& hit) {
    if (!hit.archive->FileSize(hit.rest)) return false;
    found = hit;
    return true;
  });
  return found;
}

bool ArchiveMounts::HasFolder(const FolderConfinement& confinement, const fs::path& gameFolder,
                              const PathParts& parts) {
  return VisitArchivesAlong(confinement, gameFolder, parts, true,
                            [](const Hit& hit) { return hit.rest.empty() || hit.archive->FolderExists(hit.rest); });
}

std::optional<std::vector<FolderEntry>> ArchiveMounts::List(const FolderConfinement& confinement,
                                                            const fs::path& gameFolder, const PathParts& parts) {
  std::optional<std::vector<FolderEntry>> entries;
  VisitArchivesAlong(confinement, gameFolder, parts, true, [&](const Hit& hit) {
    if (!hit.rest.empty() && !hit.archive->FolderExists(hit.rest)) return false;
    if (!entries) entries.emplace();
    for (auto& entry : hit.archive->List(hit.rest)) {
      if (!entry.name.empty()) entries->push_back(std::move(entry));
    }
    return true;
  });
  return entries;
}

bool ArchiveMounts::VisitArchivesAlong(const FolderConfinement& confinement, const fs::path& gameFolder,
                                       const PathParts& parts, bool includeWhole, const Visitor& visit) {
  if (!Enabled() || parts.empty()) return false;
  const size_t deepest = includeWhole ? parts.size() : parts.size() - 1;
  // The disk folders that hold the candidate archives: the game folder, then
  // each folder on the path as far as it exists on disk (and stays inside).
  std::vector<fs::path> holders{gameFolder};
  while (holders.size() < deepest) {
    const ConfinedStep step = confinement.FindStep(holders.back(), parts[holders.size() - 1], EntryKind::Folder);
    if (step.outcome != ConfinedStep::Outcome::Found) break;
    holders.push_back(holders.back() / step.name);
  }
  // The shallowest archive that opens is the one that holds the path: a file
  // it lacks is never looked for in a deeper archive. An archive refused by
  // the confinement is no archive, as if it were missing.
  for (size_t depth = 1; depth <= std::min(deepest, holders.size()); ++depth) {
    const ConfinedStep step =
        confinement.FindStep(holders[depth - 1], parts[depth - 1] + extension_, EntryKind::File);
    if (step.outcome != ConfinedStep::Outcome::Found) continue;
    const fs::path file = holders[depth - 1] / step.name;
    if (ArchiveSource* archive = OpenArchive(file)) return visit(Hit{archive, JoinParts(parts, depth), file});
  }
  return false;
}

ArchiveSource* ArchiveMounts::OpenArchive(const fs::path& file) {
  auto known = opened_.find(file.native());
  if (known == opened_.end()) {
    std::string error;
    Opened opened;
    try {
      opened.archive = opener_(file, key_, error);
    } catch (const std::exception& failure) {
      // A reader that throws on damaged input must not take the game down.
      opened.archive.reset();
      error = failure.what();
    }
    if (!opened.archive) opened.failure = "cannot open archive " + file.native() + (error.empty() ? "" : ": " + error);
    known = opened_.emplace(file.native(), std::move(opened)).first;
  }
  if (!known->second.archive) openError_ = known->second.failure;
  return known->second.archive.get();
}

}  // namespace platform
