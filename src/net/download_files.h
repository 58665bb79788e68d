#pragma once
// The files a download writes, each checked to stay inside the game folder
// with symbolic links followed.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/temporary_holds.h"

// Creates the folders of `destination` ("/"-separated, relative) below
// `gameFolder`: every step followed by "/". False, with nothing more made,
// when a step leads outside the game folder (through a link). A folder that
// cannot be created is passed over.
bool CreateDestinationFolders(const std::string& gameFolder, std::string_view destination);

// The temporary file of one download: created under a name that nothing
// held before (no file, folder or link), so it is this download's alone.
// `device` and `inode` tell it apart from a file put at the same name later;
// `hold` keeps other downloads of this run from taking it for a leftover.
struct TemporaryFile {
  int fd = -1;
  std::string path;
  uint64_t device = 0;
  uint64_t inode = 0;
  TemporaryHold hold;
};
// Creates the temporary file `base`, or `base` + "1", "2", ... when that
// name is taken. A regular file at a name that no download of this run
// holds is a leftover of an earlier run and is removed first (by its name:
// a hard link planted there loses only that name). A link, a folder or
// another download's temporary is never opened nor removed. fd -1 when
// every attempt failed.
TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base);
// True when `file.path` still names the file created there.
bool NamesTemporaryFile(const TemporaryFile& file);
// Removes `file.path` when it still names the file created there, and
// forgets the path and the hold.
void RemoveTemporaryFile(TemporaryFile& file);
// Moves the temporary file to `path` in the same folder (whatever stands
// there, a link included, is replaced, not followed) when `file.path` still
// names it; `file.path` follows the move. False, with the file left where
// it was, when it could not be moved.
bool RenameTemporaryFile(TemporaryFile& file, const std::string& path);

// Writes all of `data` to `fd`.
bool WriteAll(int fd, std::string_view data);
// Writes all of `data` to `fd` and flushes it to the disk; closes `fd`.
bool WriteAndClose(int fd, std::string_view data);

// Moves the finished file `from` to `path` whole (a link at `path` is
// replaced, not followed). False when `path` or its folder lies outside the
// game folder or the move fails; `from` is left then.
bool MoveFileInside(const std::string& gameFolder, const std::string& from, const std::string& path);
