#pragma once
// Finding the paths that names of the game lead to, as the game's file
// lookup finds them (names matched without regard to case), while keeping
// every step inside the folders the user trusts: the game folder, and a data
// folder named on the command line. A step that would leave them through a
// symbolic link, or meet a link that leads nowhere or round in a loop, is
// refused, and the path then names nothing. Links that stay inside are
// followed.
//
// Every look at an entry, every open and every listing goes from a trusted
// folder's open handle downward, one folder held open at a time, and a link
// is judged where it is opened: what another process swaps in between two
// steps (a folder for a link that leads out) is met by the next step as it
// is then, and refused there. Where the kernel can open a path below a
// folder without leaving it, a path spelled as on disk is opened in one call
// from the trusted folder, and the kernel follows the links; elsewhere, and
// for a link that leaves one trusted folder (it may end in another), the
// link's text is walked one name at a time, each opened without following
// links. A walk that steps out of the trusted folders looks at nothing
// there: only names that lead straight back into a trusted folder (or to a
// trusted file), judged from the names alone, take it on.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/folder_handle.h"
#include "platform/files/folder_name_cache.h"
#include "platform/files/game_path.h"
#include "platform/files/owned_descriptor.h"
#include "platform/files/path_lookup.h"
#include "platform/files/regular_file.h"

namespace platform {

// What one step of a path finds in a folder.
struct ConfinedStep {
  enum class Outcome { Found, Missing, Refused };
  Outcome outcome = Outcome::Missing;
  std::string name;  // the name on disk, when found; the link's, when refused
};

// How links are followed: by the kernel where it can open below a folder
// (which then also opens a path spelled as on disk in one call; the names
// are walked one by one where it cannot), or always by the walk of names
// (tests use it to check the walk where the kernel has the call).
enum class LinkWalk { Kernel, Names };

// A folder inside the trusted folders, held open, and how it was reached.
struct ConfinedFolder {
  FolderHandle handle;
  std::filesystem::path path;     // the trusted folder's path as given and the names walked
  size_t root = 0;                // the trusted folder the walk began in
  std::string below;              // the names walked from it, "/"-joined (links among them)
  std::optional<PathParts> real;  // where it lies, links resolved; unknown where the kernel opened it
};

// Where a write goes: the deepest folder of its path that exists, held open
// by the walk that judged the names on the way, the folders below it that
// are not there (yet), and the name written. Every creation, rename and
// removal acts relative to `folder`, never by a path.
struct WritePlace {
  ConfinedFolder folder;
  PathParts missing;  // below `folder`, as given
  std::string name;   // as on disk where it exists, else as given; empty for the folder itself
  // Whether the name lies in `folder` itself (no folder is missing).
  bool Ready() const { return missing.empty(); }
  int fd() const { return folder.handle.fd(); }
  std::filesystem::path Path() const;
};

// What a walk for writing does with folders on the way that are missing.
enum class MissingFolders { Keep, Make };

// What a reach keeps open of the entry it finds.
enum class Hold { Nothing, Folder, File };

// An entry reached from a confined folder, links that stay inside followed.
struct ConfinedEntry {
  ConfinedStep::Outcome outcome = ConfinedStep::Outcome::Missing;
  OwnKind kind = OwnKind::Missing;  // File, Folder or Other when found
  int64_t size = 0;
  OwnedDescriptor descriptor;       // held as asked, when it could be opened so
  std::optional<PathParts> real;    // for a folder: where it lies, when known
};

// A regular file found and opened in one walk.
struct ConfinedFile {
  OwnedDescriptor descriptor;
  std::filesystem::path path;
  OwnKind kind = OwnKind::File;  // what was opened: File, or Other when it is no regular file
};

// Lookups keep what they learn of the trusted folders, so one object is not
// to be used from several threads at once (as the game file system is not).
class FolderConfinement {
 public:
  // `folder` is trusted as it is given: it may be reached through links,
  // or be one; what counts is where it resolves. With `names`, a folder
  // searched for another spelling is searched in the listing `names` keeps
  // of it (it stays the caller's, and must outlive this object), else it is
  // listed for each search.
  explicit FolderConfinement(const std::filesystem::path& folder, FolderNameCache* names = nullptr);
  // The same for a folder already open as `held` (the game folder held for
  // the run), named `folder`: every walk of a path below that name starts
  // from a descriptor of `held`'s own, and the folder is never opened by
  // its path; where it lies is asked of the descriptor.
  FolderConfinement(const std::filesystem::path& folder, const FolderHandle& held, FolderNameCache* names = nullptr);

  // Trusts one more folder in the same way.
  void Trust(const std::filesystem::path& folder);
  // Trusts one regular file in the same way (a trusted folder's own archive):
  // a link may lead to it, not below it, and not to a folder of its name.
  void TrustFile(const std::filesystem::path& file);

  void SetLinkWalk(LinkWalk walk) { linkWalk_ = walk; }
  // Called before each look at an entry, open and listing of a walk, so a
  // test can change the folders between any two steps.
  void SetStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }

  // The name in `folder` (a folder inside the trusted ones) that matches
  // `name` as FindEntryIgnoringCase matches it, of the given kind. Where the
  // name as spelled exists and is no link, that costs one look at it.
  // Refused when the name as spelled is a link that leaves the trusted
  // folders; and, where the folder must be searched for another spelling,
  // when any name that matches without regard to case is such a link, so
  // that whichever of them is used, nothing outside is reached.
  ConfinedStep FindStep(const ConfinedFolder& folder, std::string_view name, EntryKind kind) const;
  // The same for a folder named by its path (a trusted folder's path as
  // given, and names below it).
  ConfinedStep FindStep(const std::filesystem::path& folder, std::string_view name, EntryKind kind) const;

  // The disk path of `parts` below `base` (a trusted folder or a folder
  // inside one), found as ResolveIgnoringCase finds it; nullopt when it is
  // missing or a step of it is refused.
  std::optional<std::filesystem::path> Find(const std::filesystem::path& base, const PathParts& parts,
                                            EntryKind kind) const;
  // The folder Find finds of kind Folder, held open.
  std::optional<ConfinedFolder> FindFolder(const std::filesystem::path& base, const PathParts& parts) const;
  // The file Find finds of kind File, opened for reading in the same walk
  // (an entry swapped in after it was looked at is opened only where it is
  // inside, and its kind told); nullopt when it is missing or refused. With
  // LinkAtName::Refuse a link at the file's own name is no file, even one
  // that stays inside.
  std::optional<ConfinedFile> OpenFile(const std::filesystem::path& base, const PathParts& parts,
                                       LinkAtName link = LinkAtName::Follow) const;

  // The disk path of `parts` below `base` where the leading parts that
  // exist (folders, and the last part as any entry) take their names from
  // disk and the rest are kept as given; nullopt when a step is refused or
  // `base` is no folder.
  std::optional<std::filesystem::path> FindForWriting(const std::filesystem::path& base, const PathParts& parts) const;

  // The first step of `parts` below `base` (a folder on the way or the last
  // name) that is a symbolic link the walk refuses, as FindStep refuses it,
  // spelled as on disk; nullopt when no step is refused (the path is
  // there, or missing for want of a name).
  std::optional<std::filesystem::path> FindRefusedLink(const std::filesystem::path& base,
                                                       const PathParts& parts) const;

  // True when the entry `path` is itself a symbolic link that leads outside
  // the trusted folders, to nothing, or round in a loop.
  bool IsLinkLeaving(const std::filesystem::path& path) const;
  // The same for the entry `name` of a confined folder.
  bool IsLinkLeaving(const ConfinedFolder& folder, const std::string& name) const;

  // The folder at `folder` (a trusted folder's path as given, or names
  // below it), held open; nullopt when it is missing or a step is refused.
  std::optional<ConfinedFolder> OpenFolder(const std::filesystem::path& folder) const;
  // The folder `name` (as on disk) of `folder`, held open.
  std::optional<ConfinedFolder> EnterFolder(const ConfinedFolder& folder, const std::string& name) const;
  // The entry `name` (as on disk) of `folder`: the name itself where it is
  // no link, else where the link leads when that lies inside; held as asked.
  ConfinedEntry Reach(const ConfinedFolder& folder, const std::string& name, Hold hold) const;

  // Where a write of `parts` below `base` goes, found as FindForWriting
  // finds its path, the folder written into held open by the same walk
  // (see confined_writes.cpp). With MissingFolders::Make the missing
  // folders are made on the way, each in the folder held and entered from
  // it; one that cannot be made or entered stays missing (the place is then
  // not Ready). nullopt when a step is refused or `base` is no folder.
  std::optional<WritePlace> PlaceForWriting(const std::filesystem::path& base, const PathParts& parts,
                                            MissingFolders missing = MissingFolders::Keep) const;

 private:
  // A trusted path as given, and its parts made absolute, and its canonical
  // form, found when first needed (empty until then); a folder's handle,
  // opened when first needed.
  struct Trusted {
    std::filesystem::path given;
    mutable std::optional<PathParts> givenParts;
    mutable std::filesystem::path real;
    mutable PathParts realParts;
    mutable FolderHandle handle;
    bool heldOpen = false;  // `handle` given open: never reopened by the path
  };
  static const PathParts& GivenPartsOf(const Trusted& trusted);
  static const std::filesystem::path& RealOf(const Trusted& trusted);
  static const PathParts& RealPartsOf(const Trusted& trusted);
  const FolderHandle* RootHandle(size_t root) const;

  // A folder placed below a trusted folder whose handle is open: which one,
  // and the names below it.
  struct Placed {
    size_t root = 0;
    PathParts below;
  };
  std::optional<Placed> Place(const std::filesystem::path& folder) const;
  // What OpenSpelled opens, and the trusted folder it was opened from.
  struct SpelledOpen {
    OwnedDescriptor opened;
    size_t root = 0;
    PathParts below;  // the names below the trusted folder, `parts` last
  };
  // `parts` below `base`, every name as spelled, opened as `hold` asks (and
  // with `extraFlags`) in one call from the trusted folder's handle, the
  // kernel following the links that stay below it; nullopt where the names
  // must be walked one by one instead (the kernel lacks the call, the walk
  // of names is asked, or the open failed: another spelling, a link that
  // leaves, a name that is missing).
  std::optional<SpelledOpen> OpenSpelled(const std::filesystem::path& base, const PathParts& parts, Hold hold,
                                         int extraFlags = 0) const;
  // The same, and what it opened looked at (held as `hold` asks).
  struct SpelledEntry {
    ConfinedEntry entry;
    size_t root = 0;
    PathParts below;
  };
  std::optional<SpelledEntry> ReachSpelled(const std::filesystem::path& base, const PathParts& parts, Hold hold,
                                           int extraFlags = 0) const;

  // Whether `real`, a canonical path, is a trusted folder or lies below one,
  // or is a trusted file.
  bool Holds(const std::filesystem::path& real) const;
  bool IsInsideFolders(const PathParts& real) const;
  // The trusted folder whose canonical form is `real`, if any.
  std::optional<size_t> RootAt(const PathParts& real) const;
  std::optional<size_t> TrustedFileAt(const PathParts& real) const;
  // The trusted folder or file named `parts`, as it is given or as it
  // resolves; and whether `parts` lie on the way to one of them (above it).
  std::optional<size_t> RootNamed(const PathParts& parts) const;
  std::optional<size_t> TrustedFileNamed(const PathParts& parts) const;
  bool LeadsToTrusted(const PathParts& parts) const;
  // The old look at a link by its path, for names outside every trusted
  // folder (a trusted folder's own archive, taken as given).
  bool IsLinkLeavingByPath(const std::filesystem::path& path) const;

  // A link met by Reach, followed (see confined_reach.cpp).
  ConfinedEntry FollowLink(const ConfinedFolder& from, const std::string& name, Hold hold) const;
  ConfinedEntry WalkLink(const ConfinedFolder& from, const std::string& name, Hold hold) const;
  ConfinedEntry ReachTrustedFile(size_t file, Hold hold) const;
  // The parts of `parts` but the last walked below `base`, held open.
  std::optional<ConfinedFolder> FindParent(const std::filesystem::path& base, const PathParts& parts) const;
  void Step() const {
    if (stepHook_) stepHook_();
  }

  std::vector<Trusted> folders_;
  std::vector<Trusted> files_;
  FolderNameCache* names_ = nullptr;
  LinkWalk linkWalk_ = LinkWalk::Kernel;
  std::function<void()> stepHook_;
};

// The disk path of `parts` below `folder`, as FolderConfinement with
// `folder` alone trusted gives it for writing.
std::optional<std::filesystem::path> ResolveInsideFolder(const std::filesystem::path& folder, const PathParts& parts);
// The place of `parts` below `folder`, as FolderConfinement with `folder`
// alone trusted gives it.
std::optional<WritePlace> PlaceInsideFolder(const std::filesystem::path& folder, const PathParts& parts,
                                            MissingFolders missing = MissingFolders::Keep);
// The regular file `parts` below `folder`, opened in the walk that finds it
// as FolderConfinement with `folder` alone trusted opens it; nullopt when it
// is missing or refused.
std::optional<ConfinedFile> OpenInsideFolder(const std::filesystem::path& folder, const PathParts& parts);
// `file` opened for reading as it is given, by its path (a file taken as the
// trusted folder beside it is: a trusted folder's own archive); with
// LinkAtName::Refuse not through a link at its name. nullopt when it cannot
// be opened.
std::optional<ConfinedFile> OpenAsGiven(const std::filesystem::path& file, LinkAtName link = LinkAtName::Follow);

}  // namespace platform
