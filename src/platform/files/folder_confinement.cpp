/*
 * Finds and opens names beneath trusted folders and refuses links that lead out of them. A lookup
 * first tries the whole path as spelled through ReachSpelled; where that does not give what was
 * asked for, it opens the base with OpenFolder and goes down name by name, FindStep picking the
 * spelling on disk and EnterFolder moving on to the next handle. The trusted entries keep their
 * handles, real paths and parts once these are found. Const methods fill them in, so even a const
 * call may change shared state.
 */
#include "platform/files/folder_confinement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <system_error>

#include "platform/files/held_game_folder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Outcome = ConfinedStep::Outcome;

// True when `path` is `folder` or lies below it, compared step by step (both
// canonical), so that "game2" does not count as inside "game".
bool IsAtOrBelow(const PathParts& path, const PathParts& folder) {
  // The size test must come first, because std::equal reads as many parts of `path` as `folder`
  // has. For the folder /data/game, /data/game/maps passes and /data already fails on its size.
  return path.size() >= folder.size() && std::equal(folder.begin(), folder.end(), path.begin());
}

fs::path RealPathOrNothing(const fs::path& folder) {
  std::error_code error;
  fs::path real = fs::canonical(folder, error);
  return error ? fs::path() : real;
}

// Where a folder held open lies now, as the system names it.
fs::path RealOfHeld(const FolderHandle& held) {
  // Asking /proc about the descriptor, instead of resolving the given path again, keeps the answer
  // about the folder held, even when another one has since been put at that path.
  if (!held.valid()) return {};
  std::error_code error;
  fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(held.fd()), error);
  return error || !real.is_absolute() ? fs::path() : real;
}

// Links are not resolved here: the parts are those of the path as written, to be compared with
// other given paths. A path that cannot be made absolute is split as it stands.
PathParts PartsOfAbsolute(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return PartsOfFolder(error ? path : absolute);
}

bool IsOfKind(const ConfinedEntry& entry, EntryKind kind) {
  // A refused or missing entry is of no kind, not even Any, so a caller that must tell a refusal
  // from a miss has to look at the outcome itself.
  if (entry.outcome != Outcome::Found) return false;
  switch (kind) {
    case EntryKind::File: return entry.kind == OwnKind::File;
    case EntryKind::Folder: return entry.kind == OwnKind::Folder;
    case EntryKind::Other: return entry.kind == OwnKind::Other;
    case EntryKind::Any: return true;
  }
  return false;
}

ConfinedStep StepOf(Outcome outcome, std::string name) { return {outcome, std::move(name)}; }

fs::path PathBelow(fs::path folder, const PathParts& names) {
  for (const std::string& name : names) folder /= name;
  return folder;
}

}  // namespace

FolderConfinement::FolderConfinement(const fs::path& folder, FolderNameCache* names) : names_(names) {
  Trust(folder);
}

FolderConfinement::FolderConfinement(const fs::path& folder, const FolderHandle& held, FolderNameCache* names)
    : names_(names) {
  // Trust must come first, as the lines below fill in the entry it adds. Marked as held open, the
  // folder is known by its handle alone: RootHandle does not open the given path for it. Where the
  // duplicate is not valid, nothing can be placed beneath this folder.
  Trust(folder);
  folders_.back().heldOpen = true;
  folders_.back().handle = FolderHandle(OwnedDescriptor(DuplicateFolder(held)));
}

// Nothing is looked up on disk yet, so a folder may be trusted before it is there. The order of
// the calls counts, since Place takes the first folder that fits. Adding an entry may move the
// others in memory, so a pointer from RootHandle must not be kept across this call.
void FolderConfinement::Trust(const fs::path& folder) { folders_.push_back({folder, {}, {}, {}, {}, false}); }

void FolderConfinement::TrustFile(const fs::path& file) { files_.push_back({file, {}, {}, {}, {}, false}); }

const PathParts& FolderConfinement::GivenPartsOf(const Trusted& trusted) {
  // Worked out once: a relative path is taken against the working directory of the first call, and
  // a later change of directory does not alter it.
  if (!trusted.givenParts) trusted.givenParts = PartsOfAbsolute(trusted.given);
  return *trusted.givenParts;
}

const fs::path& FolderConfinement::RealOf(const Trusted& trusted) {
  // Found when a link is first met, so that paths with no link cost nothing
  // more; a path that cannot be resolved is looked at again.
  if (trusted.real.empty()) {
    trusted.real = trusted.heldOpen ? RealOfHeld(trusted.handle) : RealPathOrNothing(trusted.given);
    trusted.realParts = trusted.real.empty() ? PathParts{} : PartsOfFolder(trusted.real);
  }
  return trusted.real;
}

const PathParts& FolderConfinement::RealPartsOf(const Trusted& trusted) {
  // Called for its effect, which is to fill realParts. While the path cannot be resolved the parts
  // are empty, and an empty list counts as lying above every path, so callers must test RealOf for
  // an empty path before they compare.
  RealOf(trusted);
  return trusted.realParts;
}

const FolderHandle* FolderConfinement::RootHandle(size_t root) const {
  if (root >= folders_.size()) return nullptr;
  const Trusted& folder = folders_[root];
  // Opened as it is given, links on its way followed, and held from then
  // on; a folder that is not there yet is asked for again.
  if (!folder.handle.valid() && !folder.heldOpen) {
    // O_PATH is enough for looking names up from the folder and needs no right to read it;
    // O_DIRECTORY makes the open fail for anything but a folder.
    OwnedDescriptor opened(::open(folder.given.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (opened.valid()) folder.handle = FolderHandle(std::move(opened));
  }
  return folder.handle.valid() ? &folder.handle : nullptr;
}

// `real` must come from a path with its links resolved, as it is compared with real paths alone. A
// trusted folder that cannot be resolved holds nothing.
bool FolderConfinement::IsInsideFolders(const PathParts& real) const {
  for (const Trusted& folder : folders_) {
    if (!RealOf(folder).empty() && IsAtOrBelow(real, RealPartsOf(folder))) return true;
  }
  return false;
}

std::optional<size_t> FolderConfinement::RootAt(const PathParts& real) const {
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (!RealOf(folders_[i]).empty() && RealPartsOf(folders_[i]) == real) return i;
  }
  return std::nullopt;
}

// Only the very path of the file matches, so trusting a file lets in neither its neighbours nor
// its folder.
std::optional<size_t> FolderConfinement::TrustedFileAt(const PathParts& real) const {
  for (size_t i = 0; i < files_.size(); ++i) {
    if (!RealOf(files_[i]).empty() && RealPartsOf(files_[i]) == real) return i;
  }
  return std::nullopt;
}

// A folder answers to both its names: with /home/game a link to /data/game, either path finds it.
// The given parts are compared first, so a match there does not need the real path.
std::optional<size_t> FolderConfinement::RootNamed(const PathParts& parts) const {
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (GivenPartsOf(folders_[i]) == parts || (!RealOf(folders_[i]).empty() && RealPartsOf(folders_[i]) == parts))
      return i;
  }
  return std::nullopt;
}

std::optional<size_t> FolderConfinement::TrustedFileNamed(const PathParts& parts) const {
  for (size_t i = 0; i < files_.size(); ++i) {
    if (GivenPartsOf(files_[i]) == parts || (!RealOf(files_[i]).empty() && RealPartsOf(files_[i]) == parts)) return i;
  }
  return std::nullopt;
}

bool FolderConfinement::LeadsToTrusted(const PathParts& parts) const {
  const auto above = [&parts](const PathParts& trusted) {
    // Strictly above: for a trusted /data/game, /data leads to it, but /data/game itself does not.
    return trusted.size() > parts.size() && IsAtOrBelow(trusted, parts);
  };
  for (const std::vector<Trusted>* list : {&folders_, &files_}) {
    for (const Trusted& trusted : *list) {
      if (above(GivenPartsOf(trusted)) || (!RealOf(trusted).empty() && above(RealPartsOf(trusted)))) return true;
    }
  }
  return false;
}

bool FolderConfinement::Holds(const fs::path& real) const {
  const PathParts parts = PartsOfFolder(real);
  if (IsInsideFolders(parts)) return true;
  // Below a trusted folder an entry of any kind is held, but a trusted file counts only while a
  // file stands there, so that a folder put in its place is not taken for it.
  return TrustedFileAt(parts).has_value() && IsEntryOfKind(real, EntryKind::File);
}

bool FolderConfinement::IsLinkLeavingByPath(const fs::path& path) const {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return false;
  const fs::path target = fs::canonical(path, error);
  // A link that cannot be resolved, because it dangles or runs in a circle, counts as leaving,
  // since nothing shows that it stays inside.
  return error || !Holds(target);
}

std::optional<FolderConfinement::Placed> FolderConfinement::Place(const fs::path& folder) const {
  // A trusted folder's path as given (the common case) is placed without
  // taking paths apart.
  std::optional<PathParts> parts;
  for (size_t root = 0; root < folders_.size(); ++root) {
    if (folder.native() == folders_[root].given.native()) {
      // A folder that cannot be opened is passed over, so that a later trusted one may still place
      // the path.
      if (RootHandle(root) == nullptr) continue;
      return Placed{root, {}};
    }
    if (!parts) parts = PartsOfAbsolute(folder);
    const PathParts& rootParts = GivenPartsOf(folders_[root]);
    if (!IsAtOrBelow(*parts, rootParts) || RootHandle(root) == nullptr) continue;
    // What follows the root's own parts is left to be walked: /data/game/maps under the root
    // /data/game leaves {maps}. Only written paths were compared, so these names may still be
    // links, which EnterFolder judges.
    return Placed{root, PathParts(parts->begin() + static_cast<ptrdiff_t>(rootParts.size()), parts->end())};
  }
  return std::nullopt;
}

std::optional<ConfinedFolder> FolderConfinement::OpenFolder(const fs::path& folder) const {
  const auto placed = Place(folder);
  if (!placed) return std::nullopt;
  const size_t root = placed->root;
  // A handle of its own, so the walk may move on from it.
  Step();
  // RootHandle is not null here, as Place gives only roots whose handle is open, and the handle is
  // kept.
  OwnedDescriptor again(::openat(RootHandle(root)->fd(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!again.valid()) return std::nullopt;
  std::optional<ConfinedFolder> at;
  at = ConfinedFolder{FolderHandle(std::move(again)), folders_[root].given, root, {}, std::nullopt};
  if (!RealOf(folders_[root]).empty()) at->real = RealPartsOf(folders_[root]);
  // A name that cannot be entered empties `at`, which ends the loop and makes the whole result
  // nothing.
  for (size_t i = 0; i < placed->below.size() && at; ++i) at = EnterFolder(*at, placed->below[i]);
  return at;
}

std::optional<ConfinedFolder> FolderConfinement::EnterFolder(const ConfinedFolder& folder, const std::string& name) const {
  // The name is taken exactly as spelled; callers that allow other spellings ask FindStep first.
  // The verdict and the descriptor come from the same call, so what is entered is what was judged.
  ConfinedEntry entry = Reach(folder, name, Hold::Folder);
  if (!IsOfKind(entry, EntryKind::Folder) || !entry.descriptor.valid()) return std::nullopt;
  // `below` grows by one name: from "maps", entering "old" gives "maps/old", while at the root it
  // is "old" with no slash before it.
  return ConfinedFolder{FolderHandle(std::move(entry.descriptor)), folder.path / name, folder.root,
                        folder.below.empty() ? name : folder.below + "/" + name, std::move(entry.real)};
}

bool FolderConfinement::IsLinkLeaving(const ConfinedFolder& folder, const std::string& name) const {
  Step();
  struct stat own {};
  // AT_SYMLINK_NOFOLLOW makes the call describe the link itself; followed, it would tell of the
  // target, and no link would ever be seen.
  if (!IsPlainName(name) || ::fstatat(folder.handle.fd(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(own.st_mode))
    return false;
  // Any outcome but Found counts as leaving, a missing target as well as a refused one.
  return Reach(folder, name, Hold::Nothing).outcome != Outcome::Found;
}

bool FolderConfinement::IsLinkLeaving(const fs::path& path) const {
  if (!path.has_filename()) return false;
  if (const auto folder = OpenFolder(path.parent_path())) return IsLinkLeaving(*folder, path.filename().native());
  // Reached when the parent lies beneath no trusted folder or could not be opened, so that only
  // the path is left to judge by.
  return IsLinkLeavingByPath(path);
}

ConfinedStep FolderConfinement::FindStep(const ConfinedFolder& folder, std::string_view name, EntryKind kind) const {
  if (!IsPlainName(name)) return {};
  const std::string exact(name);
  // The exact spelling is tried first: it wins over the others and spares the search. When it is
  // refused the step ends there, and no other spelling is tried in its place. When it is there but
  // of another kind, the search goes on, so asking for a file "Data" may pass over a folder "Data"
  // and find a file "DATA".
  const ConfinedEntry own = Reach(folder, exact, Hold::Nothing);
  if (own.outcome == Outcome::Refused) return StepOf(Outcome::Refused, exact);
  if (IsOfKind(own, kind)) return StepOf(Outcome::Found, exact);
  // Another spelling: the folder is searched, and every name it holds that
  // matches is judged, whichever of them the lookup picks.
  Step();
  const std::vector<std::string> matches =
      names_ ? names_->Matching(folder.handle, folder.path, name) : NamesMatchingIgnoringCase(folder.handle, name);
  std::optional<std::string> first;
  // The loop runs on after a match because a later refusal outweighs it: where "DATA" is a file
  // and "data" a link leading out, asking for "Data" is refused in whichever order the two are
  // listed. The exact spelling was judged above and is not reached again.
  for (const std::string& match : matches) {
    const ConfinedEntry entry = match == exact ? ConfinedEntry{} : Reach(folder, match, Hold::Nothing);
    if (entry.outcome == Outcome::Refused) return StepOf(Outcome::Refused, match);
    if (!first && IsOfKind(entry, kind)) first = match;
  }
  return first ? StepOf(Outcome::Found, *first) : ConfinedStep{};
}

ConfinedStep FolderConfinement::FindStep(const fs::path& folder, std::string_view name, EntryKind kind) const {
  const auto open = OpenFolder(folder);
  return open ? FindStep(*open, name, kind) : ConfinedStep{};
}

std::optional<ConfinedFolder> FolderConfinement::FindParent(const fs::path& base, const PathParts& parts) const {
  std::optional<ConfinedFolder> folder = OpenFolder(base);
  // Stops before the last part: {maps, old, a.map} ends in maps/old, and one part or none leaves
  // the base. Written as i + 1, the test also holds for an empty list, where size() - 1 would wrap
  // round. A refused name and a missing one both end as nothing; FindRefusedLink tells them apart.
  for (size_t i = 0; i + 1 < parts.size() && folder; ++i) {
    const ConfinedStep step = FindStep(*folder, parts[i], EntryKind::Folder);
    if (step.outcome != Outcome::Found) return std::nullopt;
    folder = EnterFolder(*folder, step.name);
  }
  return folder;
}

// Walks the path afresh to name the link that is refused, so it tells how the disk stands now, not
// how an earlier lookup saw it. Nothing comes back when a name is merely missing. The last part is
// asked for as Any, so that a refused link there is told whatever kind was wanted.
std::optional<fs::path> FolderConfinement::FindRefusedLink(const fs::path& base, const PathParts& parts) const {
  std::optional<ConfinedFolder> folder = OpenFolder(base);
  for (size_t i = 0; i < parts.size() && folder; ++i) {
    const bool last = i + 1 == parts.size();
    const ConfinedStep step = FindStep(*folder, parts[i], last ? EntryKind::Any : EntryKind::Folder);
    if (step.outcome == Outcome::Refused) return folder->path / step.name;
    if (step.outcome != Outcome::Found || last) break;
    folder = EnterFolder(*folder, step.name);
  }
  return std::nullopt;
}

std::optional<fs::path> FolderConfinement::Find(const fs::path& base, const PathParts& parts, EntryKind kind) const {
  if (parts.empty()) {
    // No parts means the base itself, which can only be a folder.
    if (kind == EntryKind::File || kind == EntryKind::Other) return std::nullopt;
    return OpenFolder(base) ? std::optional<fs::path>(base) : std::nullopt;
  }
  // This quick try can only succeed: any other answer, a refusal included, falls through to the
  // walk, which judges the names one by one and allows other spellings.
  if (const auto spelled = ReachSpelled(base, parts, Hold::Nothing); spelled && IsOfKind(spelled->entry, kind))
    return PathBelow(folders_[spelled->root].given, spelled->below);
  const auto folder = FindParent(base, parts);
  if (!folder) return std::nullopt;
  const ConfinedStep step = FindStep(*folder, parts.back(), kind);
  if (step.outcome != Outcome::Found) return std::nullopt;
  return folder->path / step.name;
}

std::optional<ConfinedFolder> FolderConfinement::FindFolder(const fs::path& base, const PathParts& parts) const {
  if (parts.empty()) return OpenFolder(base);
  if (auto spelled = ReachSpelled(base, parts, Hold::Folder);
      spelled && IsOfKind(spelled->entry, EntryKind::Folder) && spelled->entry.descriptor.valid()) {
    fs::path path = PathBelow(folders_[spelled->root].given, spelled->below);
    // The real parts are left absent on this way, while EnterFolder passes on what it was told, so
    // code that takes a ConfinedFolder must cope with both.
    return ConfinedFolder{FolderHandle(std::move(spelled->entry.descriptor)), std::move(path), spelled->root,
                          JoinParts(spelled->below), std::nullopt};
  }
  const auto folder = FindParent(base, parts);
  if (!folder) return std::nullopt;
  const ConfinedStep step = FindStep(*folder, parts.back(), EntryKind::Folder);
  if (step.outcome != Outcome::Found) return std::nullopt;
  // EnterFolder judges the name again as it opens it, so what was swapped in since FindStep is
  // judged too.
  return EnterFolder(*folder, step.name);
}

std::optional<ConfinedFile> FolderConfinement::OpenFile(const fs::path& base, const PathParts& parts,
                                                        LinkAtName link) const {
  if (parts.empty()) return std::nullopt;
  // With LinkAtName::Refuse a link at the name makes the one call fail.
  if (auto spelled = ReachSpelled(base, parts, Hold::File, link == LinkAtName::Refuse ? O_NOFOLLOW : 0);
      spelled && IsOfKind(spelled->entry, EntryKind::File) && spelled->entry.descriptor.valid()) {
    return ConfinedFile{std::move(spelled->entry.descriptor), PathBelow(folders_[spelled->root].given, spelled->below),
                        OwnKind::File};
  }
  const auto folder = FindParent(base, parts);
  if (!folder) return std::nullopt;
  const ConfinedStep step = FindStep(*folder, parts.back(), EntryKind::File);
  if (step.outcome != Outcome::Found) return std::nullopt;
  if (link == LinkAtName::Refuse) {
    // The name itself, opened in the folder held open; a link there fails.
    Step();
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO stands at the name.
    OwnedDescriptor opened(
        ::openat(folder->handle.fd(), step.name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
    struct stat status {};
    if (!opened.valid() || ::fstat(opened.get(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
    // The kind is asked of the open descriptor, so it is that of the file handed back, whatever
    // the name leads to by now. A device or FIFO is returned as Other, so callers must look at the
    // kind before they read.
    const OwnKind kind = S_ISREG(status.st_mode) ? OwnKind::File : OwnKind::Other;
    return ConfinedFile{std::move(opened), folder->path / step.name, kind};
  }
  ConfinedEntry entry = Reach(*folder, step.name, Hold::File);
  // Swapped since it was looked at: a folder now, or gone, or a link that
  // leads out, is no file; what else stands there is told by its kind.
  if (entry.outcome != Outcome::Found || entry.kind == OwnKind::Folder || !entry.descriptor.valid())
    return std::nullopt;
  return ConfinedFile{std::move(entry.descriptor), folder->path / step.name, entry.kind};
}

std::optional<fs::path> ResolveInsideFolder(const fs::path& folder, const PathParts& parts) {
  // The confinement and its handles last for this call only. The path returned is looked up again
  // when it is used, whereas PlaceInsideFolder gives back the folder still held open.
  return FolderConfinement(folder).FindForWriting(folder, parts);
}

std::optional<ConfinedFile> OpenInsideFolder(const fs::path& folder, const PathParts& parts) {
  // The file brings its own descriptor and so outlives the confinement made here.
  return FolderConfinement(folder).OpenFile(folder, parts);
}

std::optional<ConfinedFile> OpenAsGiven(const fs::path& file, LinkAtName link) {
  // O_NOFOLLOW concerns the last name alone; links earlier on the path are still followed. No
  // trusted folder is asked here.
  const int noFollow = link == LinkAtName::Refuse ? O_NOFOLLOW : 0;
  OwnedDescriptor opened(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow));
  if (!opened.valid()) return std::nullopt;
  // The kind is not looked up and keeps its default; FileStream::FromOpenFile makes its own check
  // of the open file.
  return ConfinedFile{std::move(opened), file};
}

}  // namespace platform
