#pragma once
// Renaming a file without ever replacing another one: the rename fails when
// the new name is taken, even when that name appears between a look and the
// rename.
#include <filesystem>
#include <optional>
#include <string>

enum class RenameResult { Renamed, NameTaken, Failed };

// Renames `from` to `to` unless `to` exists (renameat2 with
// RENAME_NOREPLACE; where the file system lacks it, a hard link and the
// removal of the old name, which refuses a taken name just the same).
RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// How often a taken name is lengthened by "x" before giving up.
inline constexpr int RENAME_SUFFIX_TRIES = 100;

// Renames `from` to `base` + `suffix`, appending one "x" more for each name
// that is taken. The new path, or nullopt when the rename failed for another
// reason (a file inside an archive, no write access) or no free name was
// found within RENAME_SUFFIX_TRIES names: the attempts end then.
std::optional<std::filesystem::path> RenameWithFreeSuffix(const std::filesystem::path& from,
                                                          const std::filesystem::path& base,
                                                          const std::string& suffix);

// The same for the file `name` in the open folder `folderFd`, renamed in
// that folder: the new name, or nullopt.
std::optional<std::string> RenameWithFreeSuffixIn(int folderFd, const std::string& name, const std::string& suffix);
