/*
 * Renames in one system call where it can, and otherwise links the new name and removes the old.
 */
#include "platform/files/rename_no_replace_at.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

RenameAtResult RenameNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to) {
  if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return RenameAtResult::Renamed;
  if (errno == EEXIST) return RenameAtResult::NameTaken;
  if (errno != EINVAL && errno != ENOSYS) return RenameAtResult::Failed;
  if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
    return errno == EEXIST ? RenameAtResult::NameTaken : RenameAtResult::Failed;
  // Both names exist at this point, so when the old one cannot be removed the new one is taken
  // back.
  if (::unlinkat(fromFolder, from, 0) != 0) {
    ::unlinkat(toFolder, to, 0);
    return RenameAtResult::Failed;
  }
  return RenameAtResult::Renamed;
}

}  // namespace platform
