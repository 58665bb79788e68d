#include "platform/files/archive_mounts.h"

#include <exception>

#include "platform/files/path_lookup.h"

namespace platform {

namespace fs = std::filesystem;

std::string ArchiveMounts::ExtensionWithDot(std::string extension) {
  if (!extension.empty() && extension.front() != '.') extension.insert(extension.begin(), '.');
  return extension.size() > 1 ? extension : std::string();
}

void ArchiveMounts::Configure(ArchiveOpener opener, std::string extension, std::string key) {
  extension_ = ExtensionWithDot(std::move(extension));
  opener_ = extension_.empty() ? nullptr : std::move(opener);
  key_ = std::move(key);
  opened_.clear();
  openError_.clear();
}

std::optional<ArchiveMounts::Hit> ArchiveMounts::FindFile(const FolderConfinement& confinement,
                                                          const Search& search) {
  std::optional<Hit> found;
  VisitArchivesAlong(confinement, search, false, [&](const Hit& hit) {
    if (!hit.archive->FileSize(hit.rest)) return false;
    found = hit;
    return true;
  });
  return found;
}

bool ArchiveMounts::HasFolder(const FolderConfinement& confinement, const Search& search) {
  return VisitArchivesAlong(confinement, search, true,
                            [](const Hit& hit) { return hit.rest.empty() || hit.archive->FolderExists(hit.rest); });
}

std::optional<std::vector<FolderEntry>> ArchiveMounts::List(const FolderConfinement& confinement,
                                                            const Search& search) {
  std::optional<std::vector<FolderEntry>> entries;
  VisitArchivesAlong(confinement, search, true, [&](const Hit& hit) {
    if (!hit.rest.empty() && !hit.archive->FolderExists(hit.rest)) return false;
    if (!entries) entries.emplace();
    for (auto& entry : hit.archive->List(hit.rest)) {
      if (!entry.name.empty()) entries->push_back(std::move(entry));
    }
    return true;
  });
  return entries;
}

bool ArchiveMounts::VisitArchivesAlong(const FolderConfinement& confinement, const Search& search, bool includeWhole,
                                       const Visitor& visit) {
  const PathParts& parts = search.parts;
  if (!Enabled() || parts.empty()) return false;
  const size_t deepest = includeWhole ? parts.size() : parts.size() - 1;
  // The disk folders that hold the candidate archives: the holder, then
  // each folder on the path as far as it exists on disk (and stays inside).
  std::vector<fs::path> holders{search.holder};
  while (holders.size() < deepest) {
    const size_t next = holders.size() - 1;
    if (next == 0 && search.firstAsGiven) {
      holders.push_back(holders.back() / parts[0]);
      continue;
    }
    const ConfinedStep step = confinement.FindStep(holders.back(), parts[next], EntryKind::Folder);
    if (step.outcome != ConfinedStep::Outcome::Found) break;
    holders.push_back(holders.back() / step.name);
  }
  // The shallowest archive that opens is the one that holds the path: a file
  // it lacks is never looked for in a deeper archive. An archive refused by
  // the confinement is no archive, as if it were missing.
  for (size_t depth = 1; depth <= std::min(deepest, holders.size()); ++depth) {
    const bool asGiven = depth == 1 && search.firstAsGiven;
    const auto file = FindArchiveFile(confinement, holders[depth - 1], parts[depth - 1], asGiven);
    if (!file) continue;
    const Opened* opened = OpenArchive(confinement, holders[depth - 1], *file, asGiven);
    if (opened && opened->archive) return visit(Hit{opened->archive.get(), JoinParts(parts, depth), *file, opened->file});
  }
  return false;
}

std::optional<fs::path> ArchiveMounts::FindArchiveFile(const FolderConfinement& confinement, const fs::path& holder,
                                                       const std::string& name, bool asGiven) const {
  if (asGiven) {
    const fs::path file = holder / (name + extension_);
    if (confinement.IsLinkLeaving(file) || !IsEntryOfKind(file, EntryKind::File)) return std::nullopt;
    return file;
  }
  const ConfinedStep step = confinement.FindStep(holder, name + extension_, EntryKind::File);
  if (step.outcome != ConfinedStep::Outcome::Found) return std::nullopt;
  return holder / step.name;
}

std::optional<ConfinedFile> ArchiveMounts::OpenArchiveFile(const FolderConfinement& confinement,
                                                           const fs::path& holder, const fs::path& file,
                                                           bool asGiven) {
  // A trusted folder's own archive is taken as it is given, as it was found.
  if (asGiven) return OpenAsGiven(file);
  return confinement.OpenFile(holder, {file.filename().native()});
}

const ArchiveMounts::Opened* ArchiveMounts::OpenArchive(const FolderConfinement& confinement,
                                                        const fs::path& holder, const fs::path& file,
                                                        bool asGiven) {
  auto known = opened_.find(file.native());
  if (known == opened_.end()) {
    // Swapped since it was found for something that is no regular file, or
    // for a link that leads out: no archive, as if it were missing.
    auto found = OpenArchiveFile(confinement, holder, file, asGiven);
    if (!found || found->kind != OwnKind::File) return nullptr;
    std::string error;
    Opened opened;
    // The archive is known by the file opened, never by its path: its
    // files are known by it (see FileIdentity).
    opened.file = IdentityOfOpenFile(found->descriptor.get());
    try {
      opened.archive = opener_(file, std::move(found->descriptor), key_, error);
    } catch (const std::exception& failure) {
      // A reader that throws on damaged input must not take the game down.
      opened.archive.reset();
      error = failure.what();
    }
    if (!opened.archive) opened.failure = "cannot open archive " + file.native() + (error.empty() ? "" : ": " + error);
    known = opened_.emplace(file.native(), std::move(opened)).first;
  }
  if (!known->second.archive) openError_ = known->second.failure;
  return &known->second;
}

}  // namespace platform
