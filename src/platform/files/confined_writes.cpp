// The walk for writing: the folders of a path are judged and entered one by
// one from the trusted folder's handle, as a lookup walks them, and the walk
// ends holding the folder the name is written in, so that what is created,
// renamed or removed there is where the names were judged, whatever another
// process renames meanwhile.
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files/confined_writes.h"

namespace platform {

namespace fs = std::filesystem;

fs::path WritePlace::Path() const {
  fs::path path = folder.path;
  for (const std::string& part : missing) path /= part;
  if (!name.empty()) path /= name;
  return path;
}

std::optional<WritePlace> FolderConfinement::PlaceForWriting(const fs::path& base, const PathParts& parts,
                                                             MissingFolders missing) const {
  if (parts.size() > 1) {
    // Where the folders on the way are all there, FindFolder holds the last
    // of them, in one open where they are spelled as on disk; else the walk
    // below finds which are missing.
    if (std::optional<ConfinedFolder> held = FindFolder(base, PathParts(parts.begin(), parts.end() - 1))) {
      const ConfinedStep step = FindStep(*held, parts.back(), EntryKind::Any);
      if (step.outcome == ConfinedStep::Outcome::Refused) return std::nullopt;
      std::string name = step.outcome == ConfinedStep::Outcome::Found ? step.name : parts.back();
      return WritePlace{std::move(*held), {}, std::move(name)};
    }
  }
  std::optional<ConfinedFolder> folder = OpenFolder(base);
  // A path in a folder that is not there names nothing.
  if (!folder) return std::nullopt;
  WritePlace place{std::move(*folder), {}, {}};
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (!place.Ready()) {
      // Below a missing folder nothing is there: the names stay as given.
      (last ? place.name : place.missing.emplace_back()) = parts[i];
      continue;
    }
    const ConfinedStep step = FindStep(place.folder, parts[i], last ? EntryKind::Any : EntryKind::Folder);
    if (step.outcome == ConfinedStep::Outcome::Refused) return std::nullopt;
    if (last) {
      place.name = step.outcome == ConfinedStep::Outcome::Found ? step.name : parts[i];
      break;
    }
    if (step.outcome == ConfinedStep::Outcome::Found) {
      std::optional<ConfinedFolder> entered = EnterFolder(place.folder, step.name);
      if (!entered) return std::nullopt;
      place.folder = std::move(*entered);
      continue;
    }
    if (missing == MissingFolders::Make) {
      // Made in the folder held; what stands at the name afterwards (the
      // new folder, or whatever another process put there) is entered as
      // any name is, a link that leads out never. One that cannot be made
      // or entered stays missing, and nothing is written below it.
      Step();
      ::mkdirat(place.fd(), parts[i].c_str(), 0777);
      if (std::optional<ConfinedFolder> made = EnterFolder(place.folder, parts[i])) {
        place.folder = std::move(*made);
        continue;
      }
    }
    place.missing.push_back(parts[i]);
  }
  return place;
}

std::optional<fs::path> FolderConfinement::FindForWriting(const fs::path& base, const PathParts& parts) const {
  // A path spelled as on disk whose every name is there: one open tells.
  if (!parts.empty() && OpenSpelled(base, parts, Hold::Nothing)) {
    fs::path path = base;
    for (const std::string& part : parts) path /= part;
    return path;
  }
  const std::optional<WritePlace> place = PlaceForWriting(base, parts);
  if (!place) return std::nullopt;
  return place->Path();
}

std::optional<WritePlace> PlaceInsideFolder(const fs::path& folder, const PathParts& parts, MissingFolders missing) {
  return FolderConfinement(folder).PlaceForWriting(folder, parts, missing);
}

WholeFileResult WriteWholeFileAt(const WritePlace& place, const WholeFileFiller& fill, std::string& reason,
                                 ExistingTarget existing) {
  if (!place.Ready()) {
    reason = "no such folder";
    return WholeFileResult::Failed;
  }
  return WriteWholeFileIn(place.fd(), place.name, fill, reason, existing);
}

bool RemoveFileAt(const WritePlace& place) {
  if (!place.Ready() || !IsPlainName(place.name)) return false;
  struct stat status {};
  if (::fstatat(place.fd(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) return false;
  return ::unlinkat(place.fd(), place.name.c_str(), 0) == 0;
}

bool MakeFolderAt(const WritePlace& place) {
  return place.Ready() && place.folder.handle.MakeFolder(place.name);
}

}  // namespace platform
