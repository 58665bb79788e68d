#pragma once
// Renaming inside folders given by descriptors without ever replacing a
// file: the rename fails when the new name is taken, even when that name
// appears between a look and the rename.

namespace platform {

enum class RenameAtResult { Renamed, NameTaken, Failed };

// Renames `from` in the folder `fromFolder` to `to` in `toFolder` (AT_FDCWD
// for the current folder) unless `to` exists: renameat2 with
// RENAME_NOREPLACE; where the file system lacks it, a hard link and the
// removal of the old name, which refuses a taken name just the same.
RenameAtResult RenameNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to);

}  // namespace platform
