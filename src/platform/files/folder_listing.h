#pragma once
// Folder listings of the game: loose entries read from disk, and the merge of
// those with the entries of archives.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/archive_source.h"

namespace platform {

class FolderConfinement;
struct ConfinedFolder;

// The names a listing keeps: those that end in one of a few endings (file
// extensions with their dot), compared without regard to case, and are
// longer than that ending. A listing looks at no entry whose name it drops,
// so that a folder crowded with other names costs only the reading of them.
class NameEndings {
 public:
  NameEndings(std::initializer_list<std::string_view> endings);
  bool Keeps(std::string_view name) const;

 private:
  std::vector<std::string> folded_;
};

// The regular files and folders of a disk folder, in byte order of their
// names; nullopt when the folder cannot be read. With `confinement`, a link
// that leaves its folders (or leads nowhere) is left out, unlooked at. With
// `keep`, only the names it keeps are looked at and listed. An entry whose
// kind the folder's own listing gives is looked at only where its size is
// needed (a regular file) or where it is a link.
std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const std::filesystem::path& folder,
                                                         const FolderConfinement* confinement = nullptr,
                                                         const NameEndings* keep = nullptr);
// The same for a folder the confinement holds open: it is listed through its
// handle, and a link in it is followed as the confinement follows links.
std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const ConfinedFolder& folder,
                                                         const FolderConfinement& confinement,
                                                         const NameEndings* keep = nullptr);

// The entry `name` of the confined folder `folder`, whose listing gave it
// the type `type` (a DT_ value; DT_UNKNOWN where the file system's listing
// gives none), as ListFolderOnDisk lists it; nullopt for what it leaves out.
std::optional<FolderEntry> LookAtListedEntry(const ConfinedFolder& folder, const FolderConfinement& confinement,
                                             std::string_view name, unsigned char type);

// One entry per name (compared without regard to case): an entry of
// `preferred` wins over one of `other`, and within a list the first wins.
// The result is sorted by name without regard to case.
std::vector<FolderEntry> MergeFolderEntries(const std::vector<FolderEntry>& preferred,
                                            const std::vector<FolderEntry>& other);

}  // namespace platform
