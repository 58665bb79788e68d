#pragma once
// The names of the folders the game looks into, listed once and kept, so
// that a name looked for in another spelling costs a hash look-up, not a
// listing of the folder, however many entries it holds.
//
// A kept listing is checked against the folder on every look-up (one look
// at the folder itself): when the folder is another one than was listed, or
// its modification or change time moved, because a name was added, removed
// or renamed there by this program or any other, it is listed again. A
// listing made while the folder's time could still move without showing it
// (the folder changed within the file system's time step before the
// listing) answers that one look-up and is not kept. Names found are only
// candidates: their callers look at each before using it, so a name removed
// a moment ago is never taken for a file.
//
// The folders kept are bounded in number and in names held altogether; the
// folder looked into least recently goes first. A folder that alone holds
// more than half the bound of names (a game folder crowded with files) is
// kept apart from them, one at a time, the one listed last: it is listed
// once while it does not change, whatever the other folders looked into
// meanwhile.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/folder_handle.h"
#include "platform/files/path_lookup.h"

namespace platform {

class FolderNameCache {
 public:
  struct Limits {
    size_t folders = 256;
    size_t names = 400'000;  // besides the one large folder kept apart
  };

  FolderNameCache() : FolderNameCache(Limits{}) {}
  explicit FolderNameCache(Limits limits) : limits_(limits) {}
  FolderNameCache(const FolderNameCache&) = delete;
  FolderNameCache& operator=(const FolderNameCache&) = delete;

  // The names of `folder` that match `name` without regard to case, in byte
  // order, as NamesMatchingIgnoringCase gives them; none when `folder` is no
  // folder or cannot be read.
  std::vector<std::string> Matching(const std::filesystem::path& folder, std::string_view name);
  // The same for the folder held open as `handle`, kept by its path `folder`:
  // the folder is looked at and listed through the handle alone.
  std::vector<std::string> Matching(const FolderHandle& handle, const std::filesystem::path& folder,
                                    std::string_view name);

  // Forgets every listing.
  void Clear();

  size_t FoldersKept() const;
  size_t NamesKept() const;
  // How many times a folder was listed (for tests and benchmarks).
  size_t Listings() const;

 private:
  // What a look at the folder itself tells of its names.
  struct Stamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::chrono::nanoseconds modified{};
    std::chrono::nanoseconds changed{};
    bool operator==(const Stamp&) const = default;
  };
  struct Kept {
    std::string folder;
    Stamp stamp;
    std::shared_ptr<const FolderNameIndex> names;
  };
  using Order = std::list<Kept>;  // the folder looked into last first

  // The index of `folder` as it is now; null when it is no folder.
  std::shared_ptr<const FolderNameIndex> Current(const FolderHandle& handle, const std::filesystem::path& folder);
  // The index kept for `folder`, when its stamp is still `stamp`; a kept
  // index whose folder changed is forgotten.
  std::shared_ptr<const FolderNameIndex> StillCurrent(const std::string& folder, bool isFolder, const Stamp& stamp);
  void Forget(Order::iterator kept);
  void Keep(Kept kept);

  Limits limits_;
  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> byFolder_;
  Kept large_;  // the large folder kept apart; no names when there is none
  size_t namesKept_ = 0;  // by the folders in `order_`
  size_t listings_ = 0;
};

}  // namespace platform
