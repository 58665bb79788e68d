/*
 * Keeps one process-wide set of device and inode pairs, with a count of the sweeps allowed, both
 * guarded by one mutex.
 */
#include "platform/files/swept_folders.h"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <utility>

namespace platform {
namespace {

// Never destroyed: a write may come while the program's static objects go.
struct SweptFolders {
  std::mutex lock;
  std::set<std::pair<dev_t, ino_t>> folders;
  size_t sweeps = 0;
};

SweptFolders& TheSweptFolders() {
  static auto* swept = new SweptFolders;
  return *swept;
}

}  // namespace

bool FirstSweepOfFolder(int folderFd) {
  struct stat status {};
  const bool known = ::fstat(folderFd, &status) == 0;
  SweptFolders& swept = TheSweptFolders();
  // Held over both the lookup and the insertion, so two threads asking about the same folder
  // cannot both be told to sweep it.
  const std::lock_guard guard(swept.lock);
  // emplace reports false in second when the pair is already in the set.
  if (known && !swept.folders.emplace(status.st_dev, status.st_ino).second) return false;
  ++swept.sweeps;
  return true;
}

size_t FolderSweepCount() {
  SweptFolders& swept = TheSweptFolders();
  const std::lock_guard guard(swept.lock);
  return swept.sweeps;
}

void ForgetSweptFolders() {
  SweptFolders& swept = TheSweptFolders();
  const std::lock_guard guard(swept.lock);
  swept.folders.clear();
  swept.sweeps = 0;
}

}  // namespace platform
