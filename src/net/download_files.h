#pragma once
// The files a download writes, each checked to stay inside the game folder
// with symbolic links followed.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/temporary_holds.h"

// The disk path that a download to `destination` ("/"-separated, relative
// to `gameFolder`; a folder when it ends in "/", and the file then takes
// `fileName`) writes, with its folders created. Each folder of it that
// exists, in this letter case or another, is used as it is spelled on disk,
// as the game's file lookup finds it; the rest is made as given. Empty, with
// nothing made, when a folder of it leads outside the game folder (through a
// link). A folder that cannot be created is passed over: the move to the
// path fails then.
std::string PrepareDestination(const std::string& gameFolder, std::string_view destination,
                               const std::string& fileName);

// The temporary file of one download: created under a name that nothing
// held before (no file, folder or link), so it is this download's alone.
// `device` and `inode` tell it apart from a file put at the same name later;
// `hold` keeps other downloads of this run, and the lock that `fd` holds
// while it is open keeps the downloads of other runs in the same folder,
// from taking it for a leftover. `besideAnotherRun`: a name passed over was
// held by a live download of another run.
struct TemporaryFile {
  int fd = -1;
  std::string path;
  uint64_t device = 0;
  uint64_t inode = 0;
  TemporaryHold hold;
  bool besideAnotherRun = false;
};
// Creates the temporary file `base`, or `base` + "1", "2", ... when that
// name is taken, and locks it. A regular file at a name that no download of
// this run holds, and that no live download of another run has locked, is
// a leftover of a run that ended or was killed and is removed first (by its
// name: a hard link planted there loses only that name; the file is opened
// read-only, links not followed, only to ask for its lock). A link, a folder
// or another download's temporary is never removed. fd -1 when every
// attempt failed.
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
// Settles a download kept in its temporary file under `firstName`, where
// the game looks for it, as RenameTemporaryFile moves it; a link that took
// the name at the start, say, is replaced. It stays under its own
// name instead when a live download of another run held a name it passed
// over, or holds `firstName` now (that run's game reads its own file
// there), or when the name cannot take a file (a folder stands there).
// False when `file.path` no longer names the file.
bool SettleKeptTemporaryFile(TemporaryFile& file, const std::string& firstName);

// Writes all of `data` to `fd`.
bool WriteAll(int fd, std::string_view data);
// Flushes what was written to `fd` to the disk.
bool FlushToDisk(int fd);
// Writes all of `data` to `fd` and flushes it to the disk; closes `fd`.
bool WriteAndClose(int fd, std::string_view data);

// Moves the finished file `from` to `path` whole (a link at `path` is
// replaced, not followed). False when `path` or its folder lies outside the
// game folder or the move fails; `from` is left then.
bool MoveFileInside(const std::string& gameFolder, const std::string& from, const std::string& path);
