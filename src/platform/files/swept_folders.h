#pragma once
// The folders whose stale temporaries of whole-file writes this run has
// removed. A folder is swept once a run, at the first write there: a
// temporary left by a write that was killed stays stale, so nothing is won
// by listing its folder again, and a write then costs its own file's bytes
// whatever else its folder holds. A folder is known by its device and
// inode, whatever name leads to it.
#include <cstddef>

namespace platform {

// True the first time in this run that the open folder `folderFd` is asked
// about (it counts as swept from then on); false after. A folder that
// cannot be told (fstat fails) is never marked: true each time.
bool FirstSweepOfFolder(int folderFd);

// How many sweeps FirstSweepOfFolder has allowed since the run began or
// the last ForgetSweptFolders (for tests that count the listings).
size_t FolderSweepCount();

// Forgets every folder swept, and the count, so that the next write in
// each folder sweeps it again (for tests).
void ForgetSweptFolders();

}  // namespace platform
