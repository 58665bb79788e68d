#pragma once
// Finding the paths that names of the game lead to, as the game's file
// lookup finds them (names matched without regard to case), while keeping
// every step inside the folders the user trusts: the game folder, and a data
// folder named on the command line. A step that would leave them through a
// symbolic link, or meet a link that leads nowhere or round in a loop, is
// refused, and the path then names nothing. Links that stay inside are
// followed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/folder_name_cache.h"
#include "platform/files/game_path.h"
#include "platform/files/path_lookup.h"

namespace platform {

// What one step of a path finds in a folder.
struct ConfinedStep {
  enum class Outcome { Found, Missing, Refused };
  Outcome outcome = Outcome::Missing;
  std::string name;  // the name on disk, when found; the link's, when refused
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

  // Trusts one more folder in the same way.
  void Trust(const std::filesystem::path& folder);
  // Trusts one regular file in the same way (a trusted folder's own archive):
  // a link may lead to it, not below it, and not to a folder of its name.
  void TrustFile(const std::filesystem::path& file);

  // The name in `folder` (a folder inside the trusted ones) that matches
  // `name` as FindEntryIgnoringCase matches it, of the given kind. Where the
  // name as spelled exists and is no link, that costs one look at it.
  // Refused when the name as spelled is a link that leaves the trusted
  // folders; and, where the folder must be searched for another spelling,
  // when any name that matches without regard to case is such a link, so
  // that whichever of them is used, nothing outside is reached.
  ConfinedStep FindStep(const std::filesystem::path& folder, std::string_view name, EntryKind kind) const;

  // The disk path of `parts` below `base` (a trusted folder or a folder
  // inside one), found as ResolveIgnoringCase finds it; nullopt when it is
  // missing or a step of it is refused.
  std::optional<std::filesystem::path> Find(const std::filesystem::path& base, const PathParts& parts,
                                            EntryKind kind) const;

  // The disk path of `parts` below `base` where the leading parts that
  // exist (folders, and the last part as any entry) take their names from
  // disk and the rest are kept as given; nullopt when a step is refused or
  // `base` is no folder.
  std::optional<std::filesystem::path> FindForWriting(const std::filesystem::path& base, const PathParts& parts) const;

  // True when the entry `path` is itself a symbolic link that leads outside
  // the trusted folders, to nothing, or round in a loop.
  bool IsLinkLeaving(const std::filesystem::path& path) const;

 private:
  // Whether `real`, a canonical path, is a trusted folder or lies below one,
  // or is a trusted file.
  bool Holds(const std::filesystem::path& real) const;

  // A trusted path as given, and its canonical form, found when first
  // needed (empty until then).
  struct Trusted {
    std::filesystem::path given;
    mutable std::filesystem::path real;
  };
  static const std::filesystem::path& RealOf(const Trusted& trusted);

  std::vector<Trusted> folders_;
  std::vector<Trusted> files_;
  FolderNameCache* names_ = nullptr;
};

// The disk path of `parts` below `folder`, as FolderConfinement with
// `folder` alone trusted gives it for writing.
std::optional<std::filesystem::path> ResolveInsideFolder(const std::filesystem::path& folder, const PathParts& parts);

}  // namespace platform
