#include "net/download_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "net/download_merge.h"
#include "runtime/safe_path.h"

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

// Removes the regular file at `path` unless a download of this run holds
// it: what a killed run left there. Only the name goes; nothing is opened,
// and a link, a folder or anything else stays.
void RemoveLeftover(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || IsHeldTemporary(IdentityOf(info))) return;
  unlink(path.c_str());
}

}  // namespace

bool CreateDestinationFolders(const std::string& gameFolder, std::string_view destination) {
  size_t slash = destination.find('/');
  while (slash != std::string_view::npos) {
    const std::string folder = gameFolder + std::string(destination.substr(0, slash));
    if (!StaysInsideFolder(gameFolder, folder)) return false;
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    slash = destination.find('/', slash + 1);
  }
  return true;
}

TemporaryFile CreateTemporaryFile(const std::string& gameFolder, const std::string& base) {
  const std::unique_lock names = LockTemporaryNames();
  for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt) {
    const std::string path = attempt == 0 ? base : base + std::to_string(attempt);
    if (!StaysInsideFolder(gameFolder, path)) continue;
    RemoveLeftover(path);
    const int fd = CreateNew(path);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      close(fd);
      unlink(path.c_str());
      continue;
    }
    const FileIdentity identity = IdentityOf(info);
    return {fd, path, identity.device, identity.inode, TemporaryHold(identity)};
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
  if (!NamesTemporaryFile(file) || std::rename(file.path.c_str(), path.c_str()) != 0) return false;
  file.path = path;
  return true;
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

bool WriteAndClose(int fd, std::string_view data) {
  bool ok = WriteAll(fd, data);
  if (ok && fsync(fd) != 0) ok = false;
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
