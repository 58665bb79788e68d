#include "net/download_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/data_paths.h"
#include "net/download.h"
#include "platform/files/name_case.h"
#include "platform/files/path_lookup.h"
#include "platform/files/whole_file_writer.h"
#include "platform/kit.h"
#include "platform/system/step_stops.h"

namespace fs = std::filesystem;
using platform::FolderHandle;
using platform::OwnEntry;
using platform::OwnKind;

namespace {

bool MergeStops() { return platform::StopBeforeStep(platform::StoppableWork::Merge); }

// The names of a folder merged into, found as the game's lookup finds a
// name: as spelled when it is there, else the first in byte order that
// matches it without regard to case. A downloaded "picture/a.png" thus
// lands in the "Picture" folder the game reads.
class TargetNames {
 public:
  explicit TargetNames(const std::vector<OwnEntry>& entries) {
    for (const OwnEntry& entry : entries) Add(entry.name, entry.kind);
  }

  std::optional<OwnEntry> Find(const std::string& name) const {
    if (const auto exact = kinds_.find(name); exact != kinds_.end()) return OwnEntry{name, exact->second};
    const auto folded = firstOfFold_.find(platform::FoldNameCase(name));
    if (folded == firstOfFold_.end()) return std::nullopt;
    return OwnEntry{folded->second, kinds_.at(folded->second)};
  }

  void Add(const std::string& name, OwnKind kind) {
    kinds_[name] = kind;
    const auto [first, added] = firstOfFold_.emplace(platform::FoldNameCase(name), name);
    if (!added && name < first->second) first->second = name;
  }

 private:
  std::unordered_map<std::string, OwnKind> kinds_;
  std::unordered_map<std::string, std::string> firstOfFold_;
};

// A folder of the download tree on the walk, and the folder it merges into.
struct Level {
  platform::FolderId source;
  platform::FolderId target;
  std::vector<OwnEntry> entries;  // the source's, listed before anything moves
  size_t next = 0;
  TargetNames targetNames;
  std::string name;  // in the source folder above
};

// Merges the tree of `source` into `target`; false when the merge stopped
// (a file could not move, a folder could not be read, a termination signal
// came). A stop leaves what was not merged, and the folders not yet
// emptied and removed, for the next start, which walks the tree again. Only the handles of the folders the walk stands in are open, so a
// deep tree takes no more descriptors than a flat one; the way back up is
// through "..", checked to be the folder the walk came down from.
bool MergeTree(FolderHandle source, FolderHandle target, const MergeFileMover& mover) {
  std::vector<Level> levels;
  const auto enter = [&](std::string name) {
    auto entries = source.List();
    auto targetEntries = target.List();
    if (!entries || !targetEntries) return false;
    levels.push_back({source.Id(), target.Id(), std::move(*entries), 0, TargetNames(*targetEntries), std::move(name)});
    return true;
  };
  if (!enter({})) return false;
  while (!levels.empty()) {
    // Asked before every step, down and back up alike: a chain the game
    // ships may be deep enough that either way takes long.
    if (MergeStops()) return false;
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      const std::string done = std::move(level.name);
      levels.pop_back();
      if (levels.empty()) break;
      auto sourceAbove = source.OpenParent();
      auto targetAbove = target.OpenParent();
      if (!sourceAbove || !targetAbove || sourceAbove->Id() != levels.back().source ||
          targetAbove->Id() != levels.back().target)
        return false;
      source = std::move(*sourceAbove);
      target = std::move(*targetAbove);
      source.RemoveEmptyFolder(done);  // only when emptied; else it stays for the next start
      continue;
    }
    const OwnEntry entry = level.entries[level.next++];
    if (entry.name.starts_with('.') || entry.kind == OwnKind::Link) continue;  // left in place
    const std::optional<OwnEntry> there = level.targetNames.Find(entry.name);
    if (there && there->kind == OwnKind::Link) continue;  // never written through
    const std::string targetName = there ? there->name : entry.name;
    if (entry.kind == OwnKind::Folder) {
      if (there && there->kind != OwnKind::Folder) continue;
      if (!there) {
        if (!target.MakeFolder(targetName)) continue;
        level.targetNames.Add(targetName, OwnKind::Folder);
      }
      auto sourceBelow = source.OpenChild(entry.name);
      auto targetBelow = target.OpenChild(targetName);
      if (!sourceBelow || !targetBelow) continue;  // changed since it was listed
      source = std::move(*sourceBelow);
      target = std::move(*targetBelow);
      if (!enter(entry.name)) return false;
      continue;
    }
    if (entry.kind != OwnKind::File) continue;  // pipes, sockets, devices
    if (there && there->kind == OwnKind::Folder) return false;  // no file replaces a folder
    if (!mover(source, entry.name, target, targetName)) return false;
    if (!there) level.targetNames.Add(targetName, OwnKind::File);
  }
  return true;
}

// Copies in pieces: a downloaded file may be far larger than memory should
// hold. A copy cut short by a termination signal leaves the target as it was.
bool CopyBeside(const FolderHandle& from, const std::string& fromName, const FolderHandle& to,
                const std::string& toName) {
  const int in = ::openat(from.fd(), fromName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  platform::WholeFileWriter writer;
  std::string reason;
  const bool copied = writer.OpenIn(to.fd(), toName, reason) && platform::CopyAllBytes(in, writer.fd(), MergeStops);
  ::close(in);
  return copied && writer.Commit(platform::ExistingTarget::Replace, reason) == platform::WholeFileResult::Written;
}

}  // namespace

bool MoveFileWholeAt(const FolderHandle& from, const std::string& fromName, const FolderHandle& to,
                   const std::string& toName) {
  if (platform::RenameFileAt(from, fromName, to, toName)) return true;
  if (errno != EXDEV || !CopyBeside(from, fromName, to, toName)) return false;
  from.RemoveFile(fromName);
  return true;
}

bool MoveFileWhole(const fs::path& from, const fs::path& to) {
  const auto fromFolder = FolderHandle::Open(from.parent_path().empty() ? "." : from.parent_path());
  const auto toFolder = FolderHandle::Open(to.parent_path().empty() ? "." : to.parent_path());
  return fromFolder && toFolder && MoveFileWholeAt(*fromFolder, from.filename(), *toFolder, to.filename());
}

bool MergeDownloadFolderInto(const FolderHandle& data, const MergeFileMover& mover) {
  const auto entries = data.List();
  if (!entries) return false;
  bool whole = true;
  for (const OwnEntry& entry : *entries) {
    // A link at the folder's name is no download folder: it stays.
    if (entry.kind != OwnKind::Folder || !platform::NamesMatchIgnoringCase(entry.name, DOWNLOAD_FOLDER_NAME)) continue;
    // Both ends entered from the data folder held: nothing another process
    // renames meanwhile turns either into a folder elsewhere.
    auto source = data.OpenChild(entry.name);
    auto target = data.Reopen();
    if (!source || !target || !MergeTree(std::move(*source), std::move(*target), mover)) {
      whole = false;
      break;
    }
    data.RemoveEmptyFolder(entry.name);  // only when nothing was left behind
    if (data.KindOf(entry.name) != OwnKind::Missing) whole = false;
  }
  return whole;
}

bool MergeDownloadFolderInto(const fs::path& dataFolder, const MergeFileMover& mover) {
  const auto data = FolderHandle::Open(dataFolder);
  return !data || MergeDownloadFolderInto(*data, mover);
}

bool MergeDownloadFolderOf(const platform::GameFiles& files, std::string_view dataPath) {
  // The data folder is found as the game's names are, and held open by the
  // walk that found it: a data folder that leads out of the game folder
  // through a link (one the user did not name) is none, and nothing is
  // merged there.
  const auto data = files.OpenFolderOnDisk(dataPath);
  return !data || MergeDownloadFolderInto(data->handle);
}

void MergeDownloadFolder() {
  if (g_dataPath.empty() || !platform::HasKit() || !platform::TheKit().HasGameFiles()) return;
  MergeDownloadFolderOf(platform::TheKit().files(), g_dataPath);
}
