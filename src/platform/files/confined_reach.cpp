// Reaching an entry of a confined folder: the name itself is looked at or
// opened without following a link; a link is followed only where it stays
// inside the trusted folders, judged as it is opened, by the kernel or by a
// walk of its text one name at a time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>

#include "platform/files/beneath_open.h"
#include "platform/files/folder_confinement.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Outcome = ConfinedStep::Outcome;

// Links followed on one walk before it counts as a loop (as the kernel counts).
constexpr int kMostLinks = 40;

// A folder is held as a place to walk from (its listing opens it for
// reading), so that holding it reads nothing of it.
int FlagsToHold(Hold hold) {
  switch (hold) {
    case Hold::Folder: return O_PATH | O_DIRECTORY | O_CLOEXEC;
    case Hold::File: return O_RDONLY | O_NONBLOCK | O_CLOEXEC;  // a named pipe never blocks the open
    case Hold::Nothing: break;
  }
  return O_PATH | O_CLOEXEC;
}

OwnKind KindOfStatus(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return OwnKind::File;
  if (S_ISDIR(status.st_mode)) return OwnKind::Folder;
  return OwnKind::Other;
}

ConfinedEntry Refused() {
  ConfinedEntry entry;
  entry.outcome = Outcome::Refused;
  return entry;
}

ConfinedEntry Found(const struct stat& status, OwnedDescriptor descriptor = {}) {
  ConfinedEntry entry;
  entry.outcome = Outcome::Found;
  entry.kind = KindOfStatus(status);
  entry.size = static_cast<int64_t>(status.st_size);
  entry.descriptor = std::move(descriptor);
  return entry;
}

// The entry held as asked, where it is open as `descriptor` (only a look
// keeps nothing of it).
ConfinedEntry FoundOpen(OwnedDescriptor descriptor, Hold hold) {
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0) return {};
  return Found(status, hold == Hold::Nothing ? OwnedDescriptor() : std::move(descriptor));
}

// The entry `name` of the open folder `folder`, never through a link:
// nullopt where the name is a link. An entry there that cannot be opened as
// asked (a file where a folder is asked) is found with its kind, unheld.
std::optional<ConfinedEntry> LookOrOpenAt(int folder, const std::string& name, Hold hold) {
  struct stat status {};
  if (hold == Hold::Nothing) {
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return ConfinedEntry{};
    if (S_ISLNK(status.st_mode)) return std::nullopt;
    return Found(status);
  }
  OwnedDescriptor opened(::openat(folder, name.c_str(), FlagsToHold(hold) | O_NOFOLLOW));
  if (opened.valid()) return FoundOpen(std::move(opened), hold);
  if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return ConfinedEntry{};
  if (S_ISLNK(status.st_mode)) return std::nullopt;
  return Found(status);
}

// The text of the link `name` in `folder` (-1: by path); nullopt when it is
// no link (any more) or cannot be read.
std::optional<std::string> ReadLink(int folder, const std::string& name) {
  std::string text(4096, '\0');
  const ssize_t got = folder >= 0 ? ::readlinkat(folder, name.c_str(), text.data(), text.size())
                                  : ::readlink(name.c_str(), text.data(), text.size());
  if (got <= 0 || static_cast<size_t>(got) >= text.size()) return std::nullopt;
  text.resize(static_cast<size_t>(got));
  return text;
}

// Where the open folder lies, as the system names it now.
std::optional<PathParts> RealOfOpenFolder(int folder) {
  const auto text = ReadLink(-1, "/proc/self/fd/" + std::to_string(folder));
  if (!text || text->front() != '/') return std::nullopt;
  return PartsOfFolder(*text);
}

std::deque<std::string> SplitLinkText(const std::string& text) {
  std::deque<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = text.find('/', start);
    parts.push_back(text.substr(start, slash == text.npos ? text.npos : slash - start));
    if (slash == text.npos) break;
    start = slash + 1;
  }
  return parts;
}

}  // namespace

ConfinedEntry FolderConfinement::Reach(const ConfinedFolder& folder, const std::string& name, Hold hold) const {
  if (!IsPlainName(name) || !folder.handle.valid()) return {};
  Step();
  auto entry = LookOrOpenAt(folder.handle.fd(), name, hold);
  if (entry) {
    if (entry->outcome == Outcome::Found && entry->kind == OwnKind::Folder && folder.real) {
      entry->real = *folder.real;
      entry->real->push_back(name);
    }
    return std::move(*entry);
  }
  return FollowLink(folder, name, hold);
}

std::optional<FolderConfinement::SpelledOpen> FolderConfinement::OpenSpelled(const fs::path& base,
                                                                            const PathParts& parts, Hold hold,
                                                                            int extraFlags) const {
  if (linkWalk_ != LinkWalk::Kernel || !KernelOpensBeneath() || parts.empty()) return std::nullopt;
  auto placed = Place(base);
  if (!placed) return std::nullopt;
  PathParts below = std::move(placed->below);
  below.insert(below.end(), parts.begin(), parts.end());
  // A name that is no plain step (".." among them) is left to the walk,
  // which refuses it.
  if (!std::all_of(below.begin(), below.end(), [](const std::string& name) { return IsPlainName(name); }))
    return std::nullopt;
  Step();
  OwnedDescriptor opened(OpenBeneath(RootHandle(placed->root)->fd(), JoinParts(below), FlagsToHold(hold) | extraFlags));
  if (!opened.valid()) return std::nullopt;
  return SpelledOpen{std::move(opened), placed->root, std::move(below)};
}

std::optional<FolderConfinement::SpelledEntry> FolderConfinement::ReachSpelled(const fs::path& base,
                                                                              const PathParts& parts, Hold hold,
                                                                              int extraFlags) const {
  auto spelled = OpenSpelled(base, parts, hold, extraFlags);
  if (!spelled) return std::nullopt;
  ConfinedEntry entry = FoundOpen(std::move(spelled->opened), hold);
  if (entry.outcome != Outcome::Found) return std::nullopt;
  return SpelledEntry{std::move(entry), spelled->root, std::move(spelled->below)};
}

ConfinedEntry FolderConfinement::FollowLink(const ConfinedFolder& from, const std::string& name, Hold hold) const {
  const FolderHandle* root = linkWalk_ == LinkWalk::Kernel && KernelOpensBeneath() ? RootHandle(from.root) : nullptr;
  if (root == nullptr) return WalkLink(from, name, hold);
  // The whole path from the trusted folder, so that a link may lead
  // anywhere below it (up to a sibling folder too).
  const std::string relative = from.below.empty() ? name : from.below + "/" + name;
  Step();
  OwnedDescriptor opened(OpenBeneath(root->fd(), relative, FlagsToHold(hold)));
  if (opened.valid()) return FoundOpen(std::move(opened), hold);
  switch (errno) {
    case EXDEV:   // leaves this trusted folder: it may end in another one
    case ENOSYS:  // filtered after all
    case EPERM:
      return WalkLink(from, name, hold);
    case ENOTDIR:
    case EISDIR:
      if (hold != Hold::Nothing) {
        // Inside, but not of the kind asked: told unheld, as a name would be.
        Step();
        OwnedDescriptor look(OpenBeneath(root->fd(), relative, FlagsToHold(Hold::Nothing)));
        if (look.valid()) return FoundOpen(std::move(look), Hold::Nothing);
      }
      return Refused();
    default:  // leads nowhere, or round in a loop
      return Refused();
  }
}

ConfinedEntry FolderConfinement::WalkLink(const ConfinedFolder& from, const std::string& name, Hold hold) const {
  // Where the walk stands: a folder inside the trusted ones, held open (its
  // descriptor borrowed or owned), or, once it has stepped out of them, a
  // place known by its names alone. Nothing out there is looked at: a name
  // leads on only where it is on the way back to a trusted folder or file,
  // as the trusted folder is given or as it resolves, so what the walk
  // does never tells whether some outside name exists.
  struct Standing {
    FolderHandle owned;
    int fd = -1;
    PathParts real;
  };
  std::optional<PathParts> fromReal = from.real ? from.real : RealOfOpenFolder(from.handle.fd());
  if (!fromReal) return Refused();
  Standing at{{}, from.handle.fd(), std::move(*fromReal)};
  // A place named as a trusted folder is stood in by that folder's handle.
  const auto settle = [this, &at] {
    at.owned = {};
    at.fd = -1;
    if (const auto root = RootNamed(at.real)) {
      const FolderHandle* handle = RootHandle(*root);
      at.fd = handle ? handle->fd() : -1;
      if (!RealOf(folders_[*root]).empty()) at.real = RealPartsOf(folders_[*root]);
    }
  };
  // The folder the walk ends on, held as asked.
  const auto arrive = [this, &at, hold]() -> ConfinedEntry {
    if (at.fd < 0) return Refused();
    Step();
    OwnedDescriptor opened(::openat(at.fd, ".", FlagsToHold(hold == Hold::File ? Hold::Nothing : hold)));
    if (!opened.valid()) return Refused();
    ConfinedEntry entry = FoundOpen(std::move(opened), hold == Hold::Folder ? Hold::Folder : Hold::Nothing);
    entry.real = at.real;
    return entry;
  };

  std::deque<std::string> pending{name};
  int links = 0;
  const auto splice = [&at, &pending, &links, &settle](const std::optional<std::string>& text) {
    if (!text || ++links > kMostLinks) return false;
    if (text->front() == '/') {
      at.real.clear();
      settle();
    }
    std::deque<std::string> parts = SplitLinkText(*text);
    pending.insert(pending.begin(), parts.begin(), parts.end());
    return true;
  };

  while (!pending.empty()) {
    const std::string part = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    if (part.empty() || part == ".") {
      if (last) return arrive();
      continue;
    }
    if (part == "..") {
      if (!at.real.empty()) at.real.pop_back();
      if (at.fd >= 0 && IsInsideFolders(at.real)) {
        Step();
        OwnedDescriptor up(::openat(at.fd, "..", FlagsToHold(Hold::Folder)));
        if (!up.valid()) return Refused();
        at.owned = FolderHandle(std::move(up));
        at.fd = at.owned.fd();
      } else {
        settle();
      }
      if (last) return arrive();
      continue;
    }
    if (at.fd < 0) {
      // Outside: judged by the names alone.
      PathParts next = at.real;
      next.push_back(part);
      if (RootNamed(next)) {
        at.real = std::move(next);
        settle();
        if (last) return arrive();
        continue;
      }
      if (last) {
        const auto file = TrustedFileNamed(next);
        return file ? ReachTrustedFile(*file, hold) : Refused();
      }
      if (!LeadsToTrusted(next)) return Refused();
      at.real = std::move(next);
      continue;
    }
    Step();
    if (last) {
      if (auto entry = LookOrOpenAt(at.fd, part, hold)) {
        if (entry->outcome != Outcome::Found) return Refused();
        if (entry->kind == OwnKind::Folder) {
          entry->real = at.real;
          entry->real->push_back(part);
        }
        return std::move(*entry);
      }
    } else {
      OwnedDescriptor next(::openat(at.fd, part.c_str(), FlagsToHold(Hold::Folder) | O_NOFOLLOW));
      if (next.valid()) {
        at.owned = FolderHandle(std::move(next));
        at.fd = at.owned.fd();
        at.real.push_back(part);
        continue;
      }
    }
    Step();
    if (!splice(ReadLink(at.fd, part))) return Refused();
  }
  return Refused();
}

ConfinedEntry FolderConfinement::ReachTrustedFile(size_t file, Hold hold) const {
  // Taken as it is given, as the trusted folders are.
  Step();
  OwnedDescriptor opened(::open(files_[file].given.c_str(), FlagsToHold(hold == Hold::Folder ? Hold::Nothing : hold)));
  if (!opened.valid()) return Refused();
  ConfinedEntry entry = FoundOpen(std::move(opened), hold);
  return entry.kind == OwnKind::File ? std::move(entry) : Refused();
}

}  // namespace platform
