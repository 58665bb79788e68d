#include "net/download_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "net/download_merge.h"
#include "platform/files/folder_confinement.h"
#include "runtime/safe_path.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTemporaryFileAttempts = 16;

// Creates `name` in the folder held only when nothing stands at that name: a
// file, a folder or a link (even a dangling one) makes the open fail, so a
// hard link planted there never shares the body with a file outside, and
// another download's temporary is never reused.
int CreateNew(const platform::FolderHandle& folder, const std::string& name) {
  return ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
// turn is a lock on the folder itself (through a handle of its own, open
// for reading), held for a few file operations.
class FolderTurn {
 public:
  explicit FolderTurn(const platform::FolderHandle& folder) : folder_(folder.Reopen()) {
    if (!folder_) return;
    while (flock(folder_->fd(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }

 private:
  std::optional<platform::FolderHandle> folder_;
};

// Whose the entry at a temporary name is.
enum class Holder {
  NoRegularFile,  // nothing, a link, a folder, or a file replaced while asked
  ThisRun,        // a download of this run holds it
  AnotherRun,     // a live download of another run has it locked
  Nobody,         // a leftover
};

// Whose the entry `name` of the folder held is, asked in the folder's turn.
// Another run's download is known by its lock, asked through an open of our
// own: read-only, no link followed, never waiting, nothing read.
Holder HolderOf(const platform::FolderHandle& folder, const std::string& name) {
  struct stat info {};
  if (fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
    return Holder::NoRegularFile;
  if (IsHeldTemporary(IdentityOf(info))) return Holder::ThisRun;
  const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Holder::Nobody;
  struct stat opened {};
  Holder holder = Holder::Nobody;
  if (fstat(fd, &opened) != 0 || IdentityOf(opened) != IdentityOf(info)) holder = Holder::NoRegularFile;
  else if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) holder = Holder::AnotherRun;
  close(fd);
  return holder;
}

// Removes the regular file `name` of the folder held when no download, of
// this run or of a live other one, holds it: what an ended or killed run
// left there. Only the name goes; a link, a folder or anything else stays.
Holder RemoveLeftover(const platform::FolderHandle& folder, const std::string& name) {
  const Holder holder = HolderOf(folder, name);
  if (holder == Holder::Nobody) unlinkat(folder.fd(), name.c_str(), 0);
  return holder;
}

bool RenameHeld(TemporaryFile& file, const std::string& name) {
  if (!platform::IsPlainName(name) || !NamesTemporaryFile(file) ||
      renameat(file.folder.fd(), file.name.c_str(), file.folder.fd(), name.c_str()) != 0)
    return false;
  file.path = (fs::path(file.path).parent_path() / name).string();
  file.name = name;
  return true;
}

}  // namespace

std::optional<platform::WritePlace> PrepareDestination(const std::string& gameFolder, std::string_view destination,
                                                      const std::string& fileName) {
  const size_t slash = destination.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : destination.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? destination : destination.substr(slash + 1);
  // A leading "/" starts at the game folder too.
  folder.remove_prefix(std::min(folder.find_first_not_of('/'), folder.size()));
  std::string path(folder);
  if (!path.empty()) path += '/';
  path += name.empty() ? std::string_view(fileName) : name;
  return PlaceConfinedPathIn(gameFolder, path, platform::MissingFolders::Make);
}

TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base) {
  const std::unique_lock names = LockTemporaryNames();
  // The game folder, held: every name is made, judged and removed in it.
  const fs::path folderPath = fs::path(base).parent_path();
  const std::string baseName = fs::path(base).filename().string();
  std::optional<platform::WritePlace> place = PlaceConfinedPathIn(gameFolder, folderPath.native());
  if (!place || !place->Ready() || !place->name.empty() || !platform::IsPlainName(baseName)) return {};
  const FolderTurn turn(place->folder.handle);
  bool besideAnotherRun = false;
  for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt) {
    const std::string name = attempt == 0 ? baseName : baseName + std::to_string(attempt);
    if (RemoveLeftover(place->folder.handle, name) == Holder::AnotherRun) {
      besideAnotherRun = true;
      continue;
    }
    const int fd = CreateNew(place->folder.handle, name);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      close(fd);
      unlinkat(place->fd(), name.c_str(), 0);
      continue;
    }
    TakeDownloadLock(fd);
    const FileIdentity identity = IdentityOf(info);
    TemporaryFile file;
    file.fd = fd;
    file.path = (folderPath / name).string();
    file.folder = std::move(place->folder.handle);
    file.name = name;
    file.device = identity.device;
    file.inode = identity.inode;
    file.hold = TemporaryHold(identity);
    file.besideAnotherRun = besideAnotherRun;
    return file;
  }
  return {};
}

bool NamesTemporaryFile(const TemporaryFile& file) {
  struct stat info {};
  if (file.name.empty() || !file.folder.valid() ||
      fstatat(file.folder.fd(), file.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  return S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_dev) == file.device &&
         static_cast<uint64_t>(info.st_ino) == file.inode;
}

void RemoveTemporaryFile(TemporaryFile& file) {
  const std::unique_lock names = LockTemporaryNames();
  if (NamesTemporaryFile(file)) unlinkat(file.folder.fd(), file.name.c_str(), 0);
  file.path.clear();
  file.name.clear();
  file.hold = TemporaryHold();
}

bool RenameTemporaryFile(TemporaryFile& file, const std::string& name) {
  const std::unique_lock names = LockTemporaryNames();
  return RenameHeld(file, name);
}

bool SettleKeptTemporaryFile(TemporaryFile& file, const std::string& firstName) {
  const std::unique_lock names = LockTemporaryNames();
  if (!file.folder.valid()) return false;
  const FolderTurn turn(file.folder);
  if (file.besideAnotherRun || HolderOf(file.folder, firstName) == Holder::AnotherRun) return NamesTemporaryFile(file);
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

bool MoveTemporaryFileTo(TemporaryFile& file, const platform::WritePlace& place) {
  if (!place.Ready() || place.name.empty() || !NamesTemporaryFile(file)) return false;
  // No file replaces a folder; a link at the name is replaced, not followed.
  struct stat target {};
  if (fstatat(place.fd(), place.name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(target.st_mode))
    return false;
  if (!MoveFileWholeAt(file.folder, file.name, place.folder.handle, place.name)) return false;
  file.path.clear();
  file.name.clear();
  return true;
}
