#include "runtime/rename_no_replace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

RenameResult RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameResult::Renamed;
  if (errno == EEXIST) return RenameResult::NameTaken;
  if (errno != EINVAL && errno != ENOSYS) return RenameResult::Failed;
  // The file system cannot rename without replacing: a link refuses a taken
  // name too, and the old name goes once the new one holds the file.
  if (::link(from.c_str(), to.c_str()) != 0) return errno == EEXIST ? RenameResult::NameTaken : RenameResult::Failed;
  if (::unlink(from.c_str()) != 0) {
    ::unlink(to.c_str());
    return RenameResult::Failed;
  }
  return RenameResult::Renamed;
}

std::optional<std::filesystem::path> RenameWithFreeSuffix(const std::filesystem::path& from,
                                                          const std::filesystem::path& base,
                                                          const std::string& suffix) {
  std::filesystem::path target = base;
  target += suffix;
  for (int tries = 0; tries < RENAME_SUFFIX_TRIES; ++tries) {
    switch (RenameNoReplace(from, target)) {
      case RenameResult::Renamed:
        return target;
      case RenameResult::Failed:
        return std::nullopt;
      case RenameResult::NameTaken:
        target += "x";
        break;
    }
  }
  return std::nullopt;
}
