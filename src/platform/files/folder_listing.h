#pragma once
// Folder listings of the game: loose entries read from disk, and the merge of
// those with the entries of archives.
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/files/archive_source.h"

namespace platform {

class FolderConfinement;

// The regular files and folders of a disk folder, in byte order of their
// names; nullopt when the folder cannot be read. With `confinement`, a link
// that leaves its folders (or leads nowhere) is left out, unlooked at.
std::optional<std::vector<FolderEntry>> ListFolderOnDisk(const std::filesystem::path& folder,
                                                         const FolderConfinement* confinement = nullptr);

// One entry per name (compared without regard to case): an entry of
// `preferred` wins over one of `other`, and within a list the first wins.
// The result is sorted by name without regard to case.
std::vector<FolderEntry> MergeFolderEntries(const std::vector<FolderEntry>& preferred,
                                            const std::vector<FolderEntry>& other);

}  // namespace platform
