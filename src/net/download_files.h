#pragma once
// The files a download writes, each made, renamed and removed in a folder of
// the game held open by the walk that judged its names, never by a path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/temporary_holds.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/folder_handle.h"

// Where a download to `destination` ("/"-separated, relative to
// `gameFolder`; a folder when it ends in "/", and the file then takes
// `fileName`) is written: the folder it goes in held open by the walk that
// judged its names, the folders that are missing made in that walk, each
// entered from the one above. Each name of it that exists, in this letter
// case or another, is used as it is spelled on disk, as the game's file
// lookup finds it; the rest is made as given. nullopt, with nothing made
// past the step, when a step of it leads outside the game folder (through
// a link). A folder that cannot be made leaves the place not Ready: the
// move there fails then.
std::optional<platform::WritePlace> PrepareDestination(const std::string& gameFolder, std::string_view destination,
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
  std::string path;             // for messages; the file is known by `folder` and `name`
  platform::FolderHandle folder;  // the game folder, held while the file lives
  std::string name;
  uint64_t device = 0;
  uint64_t inode = 0;
  TemporaryHold hold;
  bool besideAnotherRun = false;
};
// Creates the temporary file `base` (a name in the game folder itself, as a
// path), or `base` + "1", "2", ... when that name is taken, and locks it.
// The game folder is held once, and every name is made (O_EXCL, no link
// followed), judged and removed in it. A regular file at a name that no download of
// this run holds, and that no live download of another run has locked, is
// a leftover of a run that ended or was killed and is removed first (by its
// name: a hard link planted there loses only that name; the file is opened
// read-only, links not followed, only to ask for its lock). A link, a folder
// or another download's temporary is never removed. fd -1 when every
// attempt failed.
TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base);
// True when `file.name` in its folder still names the file created there.
bool NamesTemporaryFile(const TemporaryFile& file);
// Removes `file.name` when it still names the file created there, and
// forgets the name and the hold.
void RemoveTemporaryFile(TemporaryFile& file);
// Moves the temporary file to `name` in its folder (whatever stands there,
// a link included, is replaced, not followed) when `file.name` still names
// it; `file.name` and `file.path` follow the move. False, with the file
// left where it was, when it could not be moved.
bool RenameTemporaryFile(TemporaryFile& file, const std::string& name);
// Settles a download kept in its temporary file under `firstName` (a name
// in its folder), where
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

// Moves the finished temporary file, while its name still names it, whole
// to the place prepared for it (a link at the name is replaced, not
// followed; a folder there stays). False when the place is not Ready or the
// move fails; the file is left then.
bool MoveTemporaryFileTo(TemporaryFile& file, const platform::WritePlace& place);
