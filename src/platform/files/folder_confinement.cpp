#include "platform/files/folder_confinement.h"

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// True when `path` is `folder` or lies below it, compared step by step (both
// canonical), so that "game2" does not count as inside "game".
bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  auto step = path.begin();
  for (const fs::path& folderStep : folder) {
    if (step == path.end() || *step != folderStep) return false;
    ++step;
  }
  return true;
}

fs::path RealPathOrNothing(const fs::path& folder) {
  std::error_code error;
  fs::path real = fs::canonical(folder, error);
  return error ? fs::path() : real;
}

ConfinedStep Found(std::string name) { return {ConfinedStep::Outcome::Found, std::move(name)}; }

}  // namespace

FolderConfinement::FolderConfinement(const fs::path& folder, FolderNameCache* names) : names_(names) {
  Trust(folder);
}

void FolderConfinement::Trust(const fs::path& folder) { folders_.push_back({folder, {}}); }

void FolderConfinement::TrustFile(const fs::path& file) { files_.push_back({file, {}}); }

const fs::path& FolderConfinement::RealOf(const Trusted& trusted) {
  // Found when a link is first met, so that paths with no link cost nothing
  // more; a path that cannot be resolved is looked at again.
  if (trusted.real.empty()) trusted.real = RealPathOrNothing(trusted.given);
  return trusted.real;
}

bool FolderConfinement::Holds(const fs::path& real) const {
  for (const Trusted& folder : folders_) {
    if (!RealOf(folder).empty() && IsAtOrBelow(real, RealOf(folder))) return true;
  }
  for (const Trusted& file : files_) {
    if (!RealOf(file).empty() && real == RealOf(file) && IsEntryOfKind(real, EntryKind::File)) return true;
  }
  return false;
}

bool FolderConfinement::IsLinkLeaving(const fs::path& path) const {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
  const fs::path target = fs::canonical(path, error);
  return error || !Holds(target);
}

ConfinedStep FolderConfinement::FindStep(const fs::path& folder, std::string_view name, EntryKind kind) const {
  if (!IsPlainName(name)) return {};
  const fs::path exact = folder / name;
  std::error_code error;
  const fs::file_status own = fs::symlink_status(exact, error);
  if (fs::is_symlink(own)) {
    if (IsLinkLeaving(exact)) return {ConfinedStep::Outcome::Refused, std::string(name)};
    if (IsEntryOfKind(exact, kind)) return Found(std::string(name));
  } else if (!error && IsStatusOfKind(own, kind)) {
    return Found(std::string(name));
  }
  // Another spelling: the folder is searched, and every name it holds that
  // matches is judged, whichever of them the lookup picks.
  const std::vector<std::string> matches =
      names_ ? names_->Matching(folder, name) : NamesMatchingIgnoringCase(folder, name);
  for (const std::string& match : matches) {
    if (IsLinkLeaving(folder / match)) return {ConfinedStep::Outcome::Refused, match};
  }
  if (auto found = FirstOfKind(folder, matches, kind)) return Found(std::move(*found));
  return {};
}

std::optional<fs::path> FolderConfinement::Find(const fs::path& base, const PathParts& parts, EntryKind kind) const {
  fs::path resolved = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const ConfinedStep step = FindStep(resolved, parts[i], last ? kind : EntryKind::Folder);
    if (step.outcome != ConfinedStep::Outcome::Found) return std::nullopt;
    resolved /= step.name;
  }
  if (parts.empty() && !IsEntryOfKind(resolved, kind)) return std::nullopt;
  return resolved;
}

std::optional<fs::path> FolderConfinement::FindForWriting(const fs::path& base, const PathParts& parts) const {
  fs::path resolved = base;
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const ConfinedStep step = FindStep(resolved, parts[i], last ? EntryKind::Any : EntryKind::Folder);
    if (step.outcome == ConfinedStep::Outcome::Refused) return std::nullopt;
    if (step.outcome == ConfinedStep::Outcome::Missing) break;
    resolved /= step.name;
  }
  // Where nothing of the path exists, `base` itself must: a path in a
  // folder that is not there names nothing.
  if (i == 0 && !IsEntryOfKind(base, EntryKind::Folder)) return std::nullopt;
  for (; i < parts.size(); ++i) resolved /= parts[i];
  return resolved;
}

std::optional<fs::path> ResolveInsideFolder(const fs::path& folder, const PathParts& parts) {
  return FolderConfinement(folder).FindForWriting(folder, parts);
}

}  // namespace platform
