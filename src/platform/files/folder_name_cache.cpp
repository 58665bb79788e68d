/*
 * Answers which names of a folder match a given one from an index kept per folder path. Each
 * look-up stamps the folder with fstat, then under the mutex either reuses the index whose stamp
 * is equal or builds a new one, keeping it only when the folder has been quiet long enough.
 * Indexes sit in a list ordered by last use with a map into it, or alone in `large_`; a path is in
 * one of the two at most.
 */
#include "platform/files/folder_name_cache.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

using std::chrono::nanoseconds;

nanoseconds FromTimespec(const timespec& time) {
  return std::chrono::seconds(time.tv_sec) + nanoseconds(time.tv_nsec);
}

nanoseconds Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return FromTimespec(now);
}

// How long after a change a folder's times may still stay as they are
// through the next change: the kernel stamps files from a clock that moves
// in ticks, and file systems that keep whole seconds (their times show no
// fraction) move in seconds.
nanoseconds TimeStep(nanoseconds modified, nanoseconds changed) {
  if (modified.count() % 1'000'000'000 == 0 && changed.count() % 1'000'000'000 == 0) return std::chrono::seconds(2);
  timespec tick{};
  ::clock_getres(CLOCK_REALTIME_COARSE, &tick);
  // A tick of 4 ms gives 8 ms, raised to 20 ms; one of 15 ms gives 30 ms.
  return std::max(2 * FromTimespec(tick), nanoseconds(std::chrono::milliseconds(20)));
}

}  // namespace

std::vector<std::string> FolderNameCache::Matching(const fs::path& folder, std::string_view name) {
  const auto handle = IsPlainName(name) ? FolderHandle::Open(folder) : std::nullopt;
  return handle ? Matching(*handle, folder, name) : std::vector<std::string>{};
}

std::vector<std::string> FolderNameCache::Matching(const FolderHandle& handle, const fs::path& folder,
                                                   std::string_view name) {
  if (!IsPlainName(name)) return {};
  // The shared pointer keeps the index alive, so it is searched without the lock even if another
  // thread forgets it meanwhile.
  const std::shared_ptr<const FolderNameIndex> names = Current(handle, folder);
  return names ? names->Matching(name) : std::vector<std::string>{};
}

std::shared_ptr<const FolderNameIndex> FolderNameCache::Current(const FolderHandle& handle, const fs::path& folder) {
  // The clock is read before the folder is looked at, so that a change
  // stamped after the listing began is never older than it.
  const nanoseconds listedAt = Now();
  struct stat status {};
  const bool isFolder = ::fstat(handle.fd(), &status) == 0 && S_ISDIR(status.st_mode);
  const Stamp stamp{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
                    FromTimespec(status.st_mtim), FromTimespec(status.st_ctim)};

  std::lock_guard lock(mutex_);
  if (auto kept = StillCurrent(folder.native(), isFolder, stamp)) return kept;
  if (!isFolder) return nullptr;
  // Listed after the stamp was taken: a change in between leaves the kept stamp behind the
  // folder's, and the next look-up lists again.
  auto names = std::make_shared<const FolderNameIndex>(handle, folder);
  ++listings_;
  const nanoseconds lastChange = std::max(stamp.modified, stamp.changed);
  // With whole-second times, a folder changed at 100 s and listed at 101 s is not kept (102 >
  // 101), since a change later in that second could leave the stamp equal; listed at 102 s it is.
  if (lastChange + TimeStep(stamp.modified, stamp.changed) <= listedAt) Keep({folder.native(), stamp, names});
  return names;
}

std::shared_ptr<const FolderNameIndex> FolderNameCache::StillCurrent(const std::string& folder, bool isFolder,
                                                                     const Stamp& stamp) {
  if (large_.names && large_.folder == folder) {
    if (isFolder && large_.stamp == stamp) return large_.names;
    large_ = {};
    return nullptr;
  }
  const auto known = byFolder_.find(folder);
  if (known == byFolder_.end()) return nullptr;
  if (isFolder && known->second->stamp == stamp) {
    // Moves the node to the front without invalidating iterators, so `byFolder_` stays right.
    order_.splice(order_.begin(), order_, known->second);
    return known->second->names;
  }
  Forget(known->second);
  return nullptr;
}

void FolderNameCache::Forget(Order::iterator kept) {
  namesKept_ -= kept->names->size();
  // The count and the key are read from the node, so the list erases it last.
  byFolder_.erase(kept->folder);
  order_.erase(kept);
}

void FolderNameCache::Keep(Kept kept) {
  // With the default 400,000 names, a folder of 200,001 goes here and replaces the large one
  // before it.
  if (kept.names->size() > limits_.names / 2) {
    large_ = std::move(kept);
    return;
  }
  namesKept_ += kept.names->size();
  order_.push_front(std::move(kept));
  byFolder_[order_.front().folder] = order_.begin();
  // The folder just added is at the front and stays, even when it alone passes a limit.
  while (order_.size() > 1 && (order_.size() > limits_.folders || namesKept_ > limits_.names))
    Forget(std::prev(order_.end()));
}

void FolderNameCache::Clear() {
  std::lock_guard lock(mutex_);
  order_.clear();
  byFolder_.clear();
  large_ = {};
  namesKept_ = 0;
}

size_t FolderNameCache::FoldersKept() const {
  std::lock_guard lock(mutex_);
  return order_.size() + (large_.names ? 1 : 0);
}

size_t FolderNameCache::NamesKept() const {
  std::lock_guard lock(mutex_);
  return namesKept_ + (large_.names ? large_.names->size() : 0);
}

size_t FolderNameCache::Listings() const {
  std::lock_guard lock(mutex_);
  return listings_;
}

}  // namespace platform
