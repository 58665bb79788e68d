#pragma once
// The archives that stand for folders of the game: a file on disk named
// <folder><extension>, found without regard to case, holds the tree of
// <folder>. Only archives at or below the game folder count, and those of a
// folder the user trusts (its own archive beside it, those of the folders
// inside it), found as the game's names are (see FolderConfinement): an
// archive, or a folder on the way to it, that leaves the trusted folders
// through a link is no archive and is never opened. An archive is opened when a path first needs it and
// kept by its disk path; a file that does not open as an archive is
// remembered as such, with the reason, so it is tried once.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/archive_source.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/game_path.h"

namespace platform {

class ArchiveMounts {
 public:
  struct Hit {
    ArchiveSource* archive = nullptr;
    std::string rest;             // the path inside the archive
    std::filesystem::path file;   // the archive on disk
    std::optional<FileIdentity> archiveFile;  // which file that is, as opened
  };

  // Where the search for the archive of a path starts: `holder`, the disk
  // folder that holds the path's first part, and the parts from there. With
  // `firstAsGiven` the first part is a trusted folder's own name in a folder
  // that is not trusted itself: that name is taken as it is spelled (the
  // holder is never listed), and its archive is the file of exactly that
  // name and the extension beside it.
  struct Search {
    std::filesystem::path holder;
    PathParts parts;
    bool firstAsGiven = false;
  };

  // `extension` with or without its dot; an empty extension or no opener
  // turns archive reading off. Forgets the archives opened so far.
  void Configure(ArchiveOpener opener, std::string extension, std::string key);
  bool Enabled() const { return static_cast<bool>(opener_); }
  void Drop() { opened_.clear(); }

  // The extension with its dot; empty for none (an empty one, or a bare dot,
  // which would make every file stand for a folder named like it).
  static std::string ExtensionWithDot(std::string extension);

  // The archive of the shallowest folder on the path that opens as one is
  // the only one asked.
  std::optional<Hit> FindFile(const FolderConfinement& confinement, const Search& search);
  bool HasFolder(const FolderConfinement& confinement, const Search& search);
  // The entries of the folder in the archive that holds it; nullopt when
  // no archive does.
  std::optional<std::vector<FolderEntry>> List(const FolderConfinement& confinement, const Search& search);

  // Why an archive met by the paths asked about since the last call could
  // not be opened (each time it is met, not only when it was tried); empty
  // if none.
  std::string TakeOpenError() { return std::exchange(openError_, {}); }

 private:
  struct Opened {
    std::unique_ptr<ArchiveSource> archive;  // null: not an archive
    std::optional<FileIdentity> file;        // the archive file, as opened
    std::string failure;                     // why, when not
  };

  // Offers the archive that holds the path (the shallowest folder on it with
  // an archive that opens) with the rest of the path inside it, and returns
  // what `visit` answers; false when no archive holds the path. With
  // `includeWhole` an archive standing for the whole path counts too, with an
  // empty rest.
  using Visitor = std::function<bool(const Hit& hit)>;
  bool VisitArchivesAlong(const FolderConfinement& confinement, const Search& search, bool includeWhole,
                          const Visitor& visit);
  // The archive file of the folder `name` in `holder`, as the search finds
  // it; nullopt when there is none (or it is refused).
  std::optional<std::filesystem::path> FindArchiveFile(const FolderConfinement& confinement,
                                                       const std::filesystem::path& holder, const std::string& name,
                                                       bool asGiven) const;
  // The archive of `file` (as FindArchiveFile found it), opened when first
  // asked for through the walk from `holder`, so that what is read is the
  // file that was judged; nullptr when it is no archive, or no longer there.
  static std::optional<ConfinedFile> OpenArchiveFile(const FolderConfinement& confinement,
                                                    const std::filesystem::path& holder,
                                                    const std::filesystem::path& file, bool asGiven);
  const Opened* OpenArchive(const FolderConfinement& confinement, const std::filesystem::path& holder,
                            const std::filesystem::path& file, bool asGiven);

  ArchiveOpener opener_;
  std::string extension_;
  std::string key_;
  std::unordered_map<std::string, Opened> opened_;
  std::string openError_;
};

}  // namespace platform
