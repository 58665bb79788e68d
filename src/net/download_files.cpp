#include "net/download_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "net/download_merge.h"
#include "platform/files/folder_confinement.h"
#include "platform/files/game_path.h"
#include "runtime/safe_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTemporaryFileAttempts = 16;

// Creates `path` only when nothing stands at that name: a file, a folder or
// a link (even a dangling one) makes the open fail, so a hard link planted
// there never shares the body with a file outside, and another download's
// temporary is never reused.
int CreateNew(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Takes the lock that marks the open file `fd` as a running download's
// temporary. It belongs to that open file, not to the process, so any other
// open of the file (in this run or another) sees it; it ends when the file
// is closed, also when the run is killed. Where the file system keeps no
// locks, the file goes unmarked: other runs take it for a leftover, as they
// did before there were locks.
void TakeDownloadLock(int fd) { flock(fd, LOCK_EX | LOCK_NB); }

// The runs of one game folder take turns at its temporary names: a file
// just made is not locked yet, and another run must not judge it then. The
// turn is a lock on the folder itself, held for a few file operations.
class FolderTurn {
 public:
  explicit FolderTurn(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderTurn() {
    if (fd_ >= 0) close(fd_);
  }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// Whose the entry at a temporary name is.
enum class Holder {
  NoRegularFile,  // nothing, a link, a folder, or a file replaced while asked
  ThisRun,        // a download of this run holds it
  AnotherRun,     // a live download of another run has it locked
  Nobody,         // a leftover
};

// Whose the entry at `path` is, asked in the folder's turn. Another run's
// download is known by its lock, asked through an open of our own:
// read-only, no link followed, never waiting, nothing read.
Holder HolderOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return Holder::NoRegularFile;
  if (IsHeldTemporary(IdentityOf(info))) return Holder::ThisRun;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Holder::Nobody;
  struct stat opened {};
  Holder holder = Holder::Nobody;
  if (fstat(fd, &opened) != 0 || IdentityOf(opened) != IdentityOf(info)) holder = Holder::NoRegularFile;
  else if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) holder = Holder::AnotherRun;
  close(fd);
  return holder;
}

// Removes the regular file at `path` when no download, of this run or of a
// live other one, holds it: what an ended or killed run left there. Only
// the name goes; a link, a folder or anything else stays.
Holder RemoveLeftover(const std::string& path) {
  const Holder holder = HolderOf(path);
  if (holder == Holder::Nobody) unlink(path.c_str());
  return holder;
}

bool RenameHeld(TemporaryFile& file, const std::string& path) {
  if (!NamesTemporaryFile(file) || std::rename(file.path.c_str(), path.c_str()) != 0) return false;
  file.path = path;
  return true;
}

}  // namespace

std::string PrepareDestination(const std::string& gameFolder, std::string_view destination,
                               const std::string& fileName) {
  const size_t slash = destination.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : destination.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? destination : destination.substr(slash + 1);
  // A leading "/" starts at the game folder too.
  folder.remove_prefix(std::min(folder.find_first_not_of('/'), folder.size()));
  const platform::PathParts gameParts = platform::PartsOfFolder(gameFolder);
  const auto parts = platform::AbsoluteGamePath(folder, gameParts);
  const auto below = parts ? platform::PartsBelow(*parts, gameParts) : std::nullopt;
  if (!below) return {};
  const auto onDisk = platform::ResolveInsideFolder(fs::path("/") / platform::JoinParts(gameParts), *below);
  if (!onDisk) return {};
  std::error_code ignored;
  fs::create_directories(*onDisk, ignored);
  return (*onDisk / (name.empty() ? std::string_view(fileName) : name)).string();
}

TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base) {
  const std::unique_lock names = LockTemporaryNames();
  const FolderTurn turn(FolderOf(base));
  bool besideAnotherRun = false;
  for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt) {
    const std::string path = attempt == 0 ? base : base + std::to_string(attempt);
    if (!StaysInsideFolder(gameFolder, path)) continue;
    if (RemoveLeftover(path) == Holder::AnotherRun) {
      besideAnotherRun = true;
      continue;
    }
    const int fd = CreateNew(path);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      close(fd);
      unlink(path.c_str());
      continue;
    }
    TakeDownloadLock(fd);
    const FileIdentity identity = IdentityOf(info);
    return {fd, path, identity.device, identity.inode, TemporaryHold(identity), besideAnotherRun};
  }
  return {};
}

bool NamesTemporaryFile(const TemporaryFile& file) {
  struct stat info {};
  if (file.path.empty() || lstat(file.path.c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_dev) == file.device &&
         static_cast<uint64_t>(info.st_ino) == file.inode;
}

void RemoveTemporaryFile(TemporaryFile& file) {
  const std::unique_lock names = LockTemporaryNames();
  if (NamesTemporaryFile(file)) unlink(file.path.c_str());
  file.path.clear();
  file.hold = TemporaryHold();
}

bool RenameTemporaryFile(TemporaryFile& file, const std::string& path) {
  const std::unique_lock names = LockTemporaryNames();
  return RenameHeld(file, path);
}

bool SettleKeptTemporaryFile(TemporaryFile& file, const std::string& firstName) {
  const std::unique_lock names = LockTemporaryNames();
  const FolderTurn turn(FolderOf(firstName));
  if (file.besideAnotherRun || HolderOf(firstName) == Holder::AnotherRun) return NamesTemporaryFile(file);
  // A first name that cannot take the file (a folder stands there) leaves it
  // under the name it was made with.
  return RenameHeld(file, firstName) || NamesTemporaryFile(file);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool FlushToDisk(int fd) { return fsync(fd) == 0; }

bool WriteAndClose(int fd, std::string_view data) {
  bool ok = WriteAll(fd, data);
  if (ok && !FlushToDisk(fd)) ok = false;
  if (close(fd) != 0) ok = false;
  return ok;
}

bool MoveFileInside(const std::string& gameFolder, const std::string& from, const std::string& path) {
  const std::filesystem::path target(path);
  if (!StaysInsideFolder(gameFolder, target.parent_path()) || !StaysInsideFolder(gameFolder, target)) return false;
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(target, error))) return false;
  return MoveFileWhole(from, target);
}
